#pragma once

#include "desktop/screen/ScreenGeometry.h"

// Where the magnifier goes beside the pointer; pure.
//
// `clear` is the square (centred on the pointer) the magnifier must never cover: the pixels it
// shows, so a read of them never sees the magnifier itself. Preferred is the lower right of the
// pointer, then the lower left, upper right, upper left, each `gap` pixels clear of the square
// on both axes. Near a corner of a small monitor, one clear axis is enough and the other is
// slid into the monitor. Only a monitor too small for any of that lets the magnifier leave it;
// it still never covers the square.
ScreenRect PlaceMagnifier(const ScreenRect& monitor, int pointerX, int pointerY, int width,
                          int height, int clearRadius, int gap);
