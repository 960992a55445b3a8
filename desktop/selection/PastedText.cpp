#include "desktop/selection/PastedText.h"

namespace {

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t ValidSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0;
        } else if (lead == 0xED) {
            high = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            low = 0x90;
        } else if (lead == 0xF4) {
            high = 0x8F;
        }
    } else {
        return 0;
    }
    if (text.size() - at < length) {
        return 0;
    }
    if (byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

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
        const std::size_t length = ValidSequenceLength(raw, at);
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
        const std::size_t length = ValidSequenceLength(utf8, at);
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
