#pragma once

#include "colour/TColor.h"
#include "desktop/x11display/XDisplay.h"

// The colour of the screen pixel under the pointer at this moment, read from the root window
// (never from the window under the pointer), as 0x00BBGGRR for 16-, 24- and 30-bit screens alike.
// On a display of several X screens, the root of the screen the pointer is on. clUnreadablePixel
// when the server refuses the read.
TColor ReadPixelUnderPointer(XDisplay* display);

// The same for the pixel under the pointer inside one of our own windows, read from that window:
// where the root cannot be read (an XWayland server), our own windows still can.
// clUnreadablePixel when the pointer is outside the window or the read is refused.
TColor ReadOwnWindowPixelUnderPointer(XDisplay* display, XWindowId window);

// The colour of the root pixel at (x, y) of the default screen, decoded the same way;
// clUnreadablePixel when the point is off the screen or the server refuses the read.
TColor ReadRootPixel(XDisplay* display, int x, int y);
// The same on the root of another X screen.
TColor ReadScreenPixel(XDisplay* display, int screen, int x, int y);
