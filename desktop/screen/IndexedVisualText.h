#pragma once

#include "desktop/x11display/XDisplay.h"

// On a screen whose default visual is not true colour (an 8-bit PseudoColor one), the X Render
// path Xft draws text with fills every label's box solid black. There Xft is told to draw text
// with the core protocol instead; true-colour screens are left alone. Call before any font is
// opened on the display.
void DrawTextWithoutRenderOnIndexedVisuals(XDisplay* display);
