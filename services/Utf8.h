#pragma once

#include <cstddef>
#include <string_view>

// The length of the UTF-8 sequence starting at text[at], or 0 when it is not a valid one
// (overlong forms, surrogates and code points past U+10FFFF included). The one validator of
// the text other programs give us, wherever it is read or shown.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at);
