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

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    std::size_t end = maxBytes;
    // Back off continuation bytes so the cut falls before a character's first byte.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end;
}

namespace {

// Calls latin1(code) for each character of the UTF-8 text that Latin-1 has, and other() for
// each other character and each byte that starts no valid one.
template <typename Latin1, typename Other>
void ForEachCharacter(std::string_view utf8, Latin1 latin1, Other other) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, at);
        if (length == 0) {
            other();
            ++at;
            continue;
        }
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (length == 1) {
            latin1(lead);
        } else if (length == 2 && lead <= 0xC3) {
            latin1(static_cast<unsigned char>((lead & 0x03) << 6 |
                                              (static_cast<unsigned char>(utf8[at + 1]) & 0x3F)));
        } else {
            other();
        }
        at += length;
    }
}

} // namespace

std::string Utf8ToLatin1(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    ForEachCharacter(
        utf8, [&](unsigned char c) { text.push_back(static_cast<char>(c)); },
        [&] { text.push_back('?'); });
    return text;
}

bool FitsLatin1(std::string_view utf8) {
    bool fits = true;
    ForEachCharacter(
        utf8, [](unsigned char) {}, [&] { fits = false; });
    return fits;
}
