#pragma once

#include <functional>
#include <string>
#include <string_view>

// Breaks text into lines no wider than maxWidth: at spaces where it can, inside a word (at a
// character boundary) where a word alone is wider. Line breaks already in the text stay.
// widthOf measures a piece of text in the same unit as maxWidth.
std::string WrapText(std::string_view text, int maxWidth,
                     const std::function<int(std::string_view)>& widthOf);
