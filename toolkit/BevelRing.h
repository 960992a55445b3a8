#pragma once

#include "toolkit/Canvas.h"

// Paints one 1-pixel bevel ring on the outermost pixels of `rect`: top and left edges in the top
// colour, bottom and right edges (with the top-right and bottom-left corners) in the bottom
// colour. bvNone paints nothing; bvSpace looks raised. Returns the rectangle inside the ring.
TRect PaintBevelRing(Canvas& canvas, const TRect& rect, TBevelCut cut);
