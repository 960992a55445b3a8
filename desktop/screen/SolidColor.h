#pragma once

#include "desktop/x11display/XDisplay.h"

#include <cstdint>

struct _XGC;

// One pixel value for a colour (0xRRGGBB) on a screen of few bits, so that a filled area is
// solid rather than dithered and reads back as the nearest colour the screen can show.

// On a true-colour visual: each channel rounded to the nearest of its levels.
unsigned long NearestTrueColorPixel(unsigned long redMask, unsigned long greenMask,
                                    unsigned long blueMask, std::uint32_t rgb);
// Through a colour map: the server's nearest (XAllocColor), remembered per colour; black when
// the map is full.
unsigned long NearestMappedPixel(XDisplay* display, unsigned long colormap, std::uint32_t rgb);
// Draws what follows on the graphics context with that pixel value.
void SetForegroundPixel(XDisplay* display, _XGC* gc, unsigned long pixel);
