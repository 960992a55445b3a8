/*
 * Splits text at newlines and wraps each paragraph greedily. Words join the current line while the
 * measured line fits. A line is flushed before a word that does not fit, and a word too wide on
 * its own is cut at UTF-8 character boundaries into the longest prefixes that fit. Each flushed
 * line ends in '\n'. A paragraph's last line is appended without one, and WrapText puts back the
 * newline between paragraphs.
 */
#include "toolkit/TextWrap.h"

#include <vector>

namespace {

bool IsContinuationByte(char c) {
    // Continuation bytes have the bit pattern 10xxxxxx.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The end of the next UTF-8 character that starts at `at`.
std::size_t NextCharacter(std::string_view text, std::size_t at) {
    ++at;
    while (at < text.size() && IsContinuationByte(text[at])) {
        ++at;
    }
    return at;
}

// Appends one paragraph (no '\n') to `out`, wrapped.
void WrapParagraph(std::string_view paragraph, int maxWidth,
                   const std::function<int(std::string_view)>& widthOf, std::string& out) {
    std::string line;
    const auto flush = [&] {
        out += line;
        out += '\n';
        line.clear();
    };
    std::size_t at = 0;
    // The <= lets a paragraph that is empty or ends in a space still process one empty word.
    while (at <= paragraph.size()) {
        const std::size_t space = paragraph.find(' ', at);
        const std::size_t end = space == paragraph.npos ? paragraph.size() : space;
        std::string_view word = paragraph.substr(at, end - at);
        const std::string joined =
            line.empty() ? std::string(word) : line + " " + std::string(word);
        if (widthOf(joined) <= maxWidth) {
            line = joined;
        } else {
            if (!line.empty()) {
                flush();
            }
            // A word wider than a line on its own: as many characters as fit, at least one.
            while (widthOf(word) > maxWidth) {
                // The cut starts after one character, so each pass makes progress; with 6 per byte
                // and maxWidth 10, "abc" is flushed as "a", then "b", and "c" stays as the line.
                std::size_t cut = NextCharacter(word, 0);
                for (std::size_t next = cut; next < word.size(); next = NextCharacter(word, next)) {
                    const std::size_t after = NextCharacter(word, next);
                    if (widthOf(word.substr(0, after)) > maxWidth) {
                        break;
                    }
                    cut = after;
                }
                if (cut >= word.size()) {
                    break; // one character that fits nowhere: it gets a line of its own
                }
                line = std::string(word.substr(0, cut));
                flush();
                word.remove_prefix(cut);
            }
            line = std::string(word);
        }
        if (space == paragraph.npos) {
            break;
        }
        at = space + 1;
    }
    out += line;
}

} // namespace

std::string WrapText(std::string_view text, int maxWidth,
                     const std::function<int(std::string_view)>& widthOf) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t newline = text.find('\n', at);
        const std::string_view paragraph =
            text.substr(at, newline == text.npos ? text.npos : newline - at);
        WrapParagraph(paragraph, maxWidth, widthOf, out);
        if (newline == text.npos) {
            break;
        }
        out += '\n';
        at = newline + 1;
    }
    return out;
}
