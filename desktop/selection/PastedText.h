#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How another client encoded the text it gave us.
enum class TextEncoding { Utf8, Latin1 };

// The most a code field holds, in bytes of UTF-8 (so never more characters than that either).
inline constexpr std::size_t kMaxFieldBytes = 32767;

// Turns untrusted selection bytes into text a one-line field can take: Latin-1 becomes UTF-8,
// the text ends at its first line break or NUL, byte sequences that are not UTF-8 are dropped,
// and the result is cut at a character boundary to at most maxBytes.
std::string CleanPastedText(std::string_view raw, TextEncoding encoding, std::size_t maxBytes);

// The length of the longest prefix of the UTF-8 text that fits in maxBytes without splitting a
// character.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);

// The other way, for a client that asks our clipboard for STRING (Latin-1): each character
// beyond Latin-1, and each byte that is not part of a UTF-8 character, becomes '?'.
std::string Utf8ToLatin1(std::string_view utf8);
// The same into `out`, which has room for utf8.size() bytes; the length written.
std::size_t Utf8ToLatin1(std::string_view utf8, char* out);
// Whether Utf8ToLatin1 keeps every character of the text.
bool FitsLatin1(std::string_view utf8);
