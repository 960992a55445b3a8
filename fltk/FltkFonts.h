#pragma once

#include "toolkit/Types.h"

// Makes the desktop's font substitutes reachable (the Tahoma look-alike lives outside
// fontconfig's paths) and selects a toolkit font for FLTK drawing.
void RegisterFontDirectories();
// False when fontconfig knows no font at all: nothing the program shows could be drawn.
bool HaveUsableFonts();
// Selects the font for fl_draw/fl_width and returns FLTK's font id.
int SelectFont(const TFont& font);
