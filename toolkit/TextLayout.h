#pragma once

#include "toolkit/Canvas.h"

// One line of text centred in `box` on both axes, in the font's colour, without background.
void DrawCentredText(Canvas& canvas, const TRect& box, const std::string& text, const TFont& font);
