/*
 * Converts between the character offsets that clients use and UTF-8 byte offsets by counting lead
 * bytes, and finds the character, word or whole-text span around an offset. Bytes of the form
 * 10xxxxxx continue a character, and every other byte starts one.
 */
#include "atspi/TextOffsets.h"

#include <algorithm>

namespace TextOffsets {

namespace {

bool StartsCharacter(char c) {
    // For 'é' (C3 A9), C3 & C0 is C0, which starts a character, and A9 & C0 is 80, which continues
    // it.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// Everything beyond ASCII counts as part of a word, as the field's own word moves take it.
bool WordByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || c == '#' || c == '$' || c == '_';
}

} // namespace

int CharactersIn(std::string_view text, std::size_t bytes) {
    const std::size_t end = std::min(bytes, text.size());
    return static_cast<int>(std::count_if(
        text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), StartsCharacter));
}

std::size_t ByteOfCharacter(std::string_view text, int characters) {
    int seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (StartsCharacter(text[i])) {
            if (seen == characters) {
                return i;
            }
            ++seen;
        }
    }
    // A count at or past the end gives text.size(). For "héllo" (6 bytes), 9 gives 6. A negative
    // count never equals seen, so it gives 0.
    return characters <= 0 ? 0 : text.size();
}

int CharacterCount(std::string_view text) {
    return CharactersIn(text, text.size());
}

std::pair<int, int> SpanAt(std::string_view text, int offset, unsigned unit) {
    const int count = CharacterCount(text);
    // The offset may equal the count, which is the position just past the last character. Anything
    // beyond that gives an empty span.
    if (offset < 0 || offset > count) {
        return {0, 0};
    }
    if (unit == 0) {
        return offset < count ? std::pair{offset, offset + 1} : std::pair{offset, offset};
    }
    if (unit > 2) {
        return {0, count};
    }
    std::size_t start = ByteOfCharacter(text, offset);
    std::size_t end = start;
    // Example "ab cd": offset 1 widens to bytes 0–2, giving {0,2}. Offset 2 falls on the space, so
    // the run of non-word bytes gives {2,3}.
    if (start < text.size() && WordByte(text[start])) {
        while (start > 0 && WordByte(text[start - 1])) {
            --start;
        }
        while (end < text.size() && WordByte(text[end])) {
            ++end;
        }
    } else {
        while (end < text.size() && !WordByte(text[end])) {
            ++end;
        }
    }
    // Since every byte from 0x80 up counts as a word byte, these bounds never fall inside a
    // multibyte character.
    return {CharactersIn(text, start), CharactersIn(text, end)};
}

} // namespace TextOffsets
