#pragma once

// Inside desktop/ only: the colour of a pixel value read from the screen with XGetImage.

#include "colour/TColor.h"

#include <X11/Xlib.h>

// Decodes with the image's colour masks on true-colour screens (16, 24, 30 bits), through the
// screen's default colormap on palette screens; clUnreadablePixel when the colormap refuses.
TColor ColorOfImagePixel(Display* display, int screen, const XImage* image, unsigned long pixel);
