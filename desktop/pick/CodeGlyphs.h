#pragma once

#include <array>
#include <cstdint>

// A 5 x 7 bitmap font for the characters of an HTML colour code ('#', '0'-'9', 'A'-'F'): the
// magnifier draws its text with rectangles, so it needs no font from the server.
inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Rows top to bottom; bit 4 is the leftmost column.
using Glyph = std::array<std::uint8_t, kGlyphHeight>;

// The glyph of `c`; nullptr for a character outside the set.
const Glyph* GlyphFor(char c);
