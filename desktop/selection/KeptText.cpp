// The text functions the clipboard's owners need, kept apart from PastedText.cpp's others: none
// of these allocates, so the background keeper (built without the C++ library's run-time) links
// them. Declared in PastedText.h.

#include "desktop/selection/PastedText.h"

#include "services/Utf8.h"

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

std::size_t Utf8ToLatin1(std::string_view utf8, char* out) {
    std::size_t length = 0;
    ForEachCharacter(
        utf8, [&](unsigned char c) { out[length++] = static_cast<char>(c); },
        [&] { out[length++] = '?'; });
    return length;
}

bool FitsLatin1(std::string_view utf8) {
    bool fits = true;
    ForEachCharacter(
        utf8, [](unsigned char) {}, [&] { fits = false; });
    return fits;
}
