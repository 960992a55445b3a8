/*
 * Copies text one UTF-8 character at a time, escaping invalid bytes, controls and backslashes, and
 * stops before any character that would pass maxBytes.
 */
#include "services/ShownText.h"

#include "services/Utf8.h"

#include <cstdio>

namespace {

void AppendEscaped(std::string& shown, unsigned char byte) {
    // "\x", two hex digits and the terminating NUL fill all five bytes.
    char escape[5];
    std::snprintf(escape, sizeof escape, "\\x%02X", byte);
    shown += escape;
}

// C0 and C1 control characters, and DEL: what a terminal may act on.
bool IsControl(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) {
        return lead < 0x20 || lead == 0x7F;
    }
    // The C1 controls U+0080 to U+009F are encoded as C2 80 to C2 9F.
    return character.size() == 2 && lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

} // namespace

std::string ShownText(std::string_view text, std::size_t maxBytes) {
    std::string shown;
    std::size_t at = 0;
    while (at < text.size() && at < maxBytes) {
        const std::size_t length = Utf8SequenceLength(text, at);
        if (length == 0) {
            AppendEscaped(shown, static_cast<unsigned char>(text[at]));
            ++at;
            continue;
        }
        // A character is never split: with maxBytes 5 and a three-byte character at 3, the loop
        // ends at 3.
        if (at + length > maxBytes) {
            break;
        }
        const std::string_view character = text.substr(at, length);
        if (IsControl(character)) {
            for (const char byte : character) {
                AppendEscaped(shown, static_cast<unsigned char>(byte));
            }
        } else if (character == "\\") {
            shown += "\\\\";
        } else {
            shown += character;
        }
        at += length;
    }
    if (at < text.size()) {
        shown += "...";
    }
    return shown;
}
