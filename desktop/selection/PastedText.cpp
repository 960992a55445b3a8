/*
 * Cleans another client's selection bytes for a one-line field, and wraps the writing form of
 * Utf8ToLatin1 so that it returns a string; each function walks its input once, front to back.
 */
#include "desktop/selection/PastedText.h"

#include "services/Utf8.h"

namespace {

bool EndsLine(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}

} // namespace

std::string CleanPastedText(std::string_view raw, TextEncoding encoding, std::size_t maxBytes) {
    std::string text;
    text.reserve(raw.size() < maxBytes ? raw.size() : maxBytes);
    for (std::size_t at = 0; at < raw.size();) {
        if (EndsLine(raw[at])) {
            break;
        }
        if (encoding == TextEncoding::Latin1) {
            const auto c = static_cast<unsigned char>(raw[at]);
            // A Latin-1 byte of 0x80 or more takes two UTF-8 bytes (0xE9 becomes 0xC3 0xA9), so
            // the check is made before any byte is pushed, and the cut never splits a character.
            const std::size_t need = c < 0x80 ? 1 : 2;
            if (text.size() + need > maxBytes) {
                break;
            }
            if (c < 0x80) {
                text.push_back(static_cast<char>(c));
            } else {
                text.push_back(static_cast<char>(0xC0 | (c >> 6)));
                text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
            ++at;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(raw, at);
        // A byte that starts no valid sequence is dropped alone, and the scan tries again at the
        // next byte.
        if (length == 0) {
            ++at;
            continue;
        }
        if (text.size() + length > maxBytes) {
            break;
        }
        text.append(raw.substr(at, length));
        at += length;
    }
    return text;
}

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string text(utf8.size(), '\0');
    // Each input byte gives at most one output byte, so utf8.size() is room enough; the resize
    // trims the string to what was written.
    text.resize(Utf8ToLatin1(utf8, text.data()));
    return text;
}
