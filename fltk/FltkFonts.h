#pragma once

#include "toolkit/Types.h"

#include <string>

// What the program prints, and exits with status 1, when not even the first font it opens can be
// found: nothing it shows could be drawn.
void SetNoFontsMessage(std::string message);
// FLTK's font id for `font`, without opening it: fonts open when first drawn or measured.
int FontId(const TFont& font);
// Selects the font for fl_draw/fl_width and returns FLTK's font id; opens it the first time.
int SelectFont(const TFont& font);

// How wide `text` is and how high one line is in `font`, as FLTK draws them; selects the font.
struct TextExtent {
    int Width = 0;
    int Height = 0;
};
TextExtent MeasureText(const TFont& font, const std::string& text);
// Draws one line of `text` in `font` and FLTK's current colour, the line's top at `top`.
void DrawTextLine(int left, int top, const std::string& text, const TFont& font);
