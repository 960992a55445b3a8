#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

// Clients count text in characters; the controls keep UTF-8 bytes.
namespace TextOffsets {

// The number of characters in the first `bytes` bytes.
int CharactersIn(std::string_view text, std::size_t bytes);
// The byte offset of character `characters`, clamped to the text (negative: 0).
std::size_t ByteOfCharacter(std::string_view text, int characters);
int CharacterCount(std::string_view text);

// The span around character `offset`, in characters, for a boundary or granularity a client
// names: 0 a character; 1 and 2 a word (letters and digits); anything longer the whole line,
// which is all a one-line field has.
std::pair<int, int> SpanAt(std::string_view text, int offset, unsigned unit);

} // namespace TextOffsets
