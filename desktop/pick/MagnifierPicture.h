#pragma once

// Inside desktop/ only: the magnifier's whole picture, composed on our side into one image, so
// that a pointer move costs the server one request instead of a hundred and more.

#include "colour/TColor.h"
#include "desktop/pick/MagnifierSize.h"

#include <X11/Xlib.h>

#include <optional>

// Writes `count` pixels of the raw value `pixel` into row `y` of `image` from column `x`, in the
// image's own layout (its bits per pixel and byte order).
void FillImageSpan(XImage* image, int x, int y, int count, unsigned long pixel);

struct MagnifierPicture {
    // The raw screen pixel of each cell, row by row; nothing where it is unknown (drawn black).
    const std::optional<unsigned long>* cells;
    // The centre's colour, written in the strip; clUnreadablePixel for none.
    TColor centre;
    unsigned long black;
    unsigned long white;
};

// The whole window (Grid() x Grid() + stripHeight): the cells at size.zoom, the centre cell's
// outline (black lines, then white ones inside), and the centre's HTML code in white dots of
// size.glyphScale on a black strip below the cells, centred.
void ComposeMagnifier(XImage* image, const MagnifierSize& size, const MagnifierPicture& picture);
