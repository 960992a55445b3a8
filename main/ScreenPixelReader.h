#pragma once

#include "colour/TColor.h"

#include <functional>

// Where the main window reads the colour of the screen pixel under the pointer. The program
// installs the X desktop's reader; tests install their own screen.
using ScreenPixelReader = std::function<TColor()>;

void SetScreenPixelReader(ScreenPixelReader reader);
// clUnreadablePixel when no reader is installed or the pixel cannot be read.
TColor ReadScreenPixel();
