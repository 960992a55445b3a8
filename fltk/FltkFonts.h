#pragma once

#include "toolkit/Types.h"

#include <string>

// Makes the desktop's font substitutes reachable (the Tahoma look-alike lives outside
// fontconfig's paths) and selects a toolkit font for FLTK drawing.
void RegisterFontDirectories();
// False when fontconfig knows no font at all: nothing the program shows could be drawn.
bool HaveUsableFonts();
// Selects the font for fl_draw/fl_width and returns FLTK's font id.
int SelectFont(const TFont& font);

// How wide `text` is and how high one line is in `font`, as FLTK draws them; selects the font.
struct TextExtent {
    int Width = 0;
    int Height = 0;
};
TextExtent MeasureText(const TFont& font, const std::string& text);
// Draws one line of `text` in `font` and FLTK's current colour, the line's top at `top`.
void DrawTextLine(int left, int top, const std::string& text, const TFont& font);
