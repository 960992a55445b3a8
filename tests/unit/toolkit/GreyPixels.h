#pragma once

#include "toolkit/headless/RgbCanvas.h"

#include <string>
#include <vector>

// A painted area as rows of grey-ramp letters, 'A' black to 'X' white, '?' for any other colour:
// the form in which the classic controls' pixels were measured from the old program's pictures.
std::vector<std::string> GreyRows(const RgbCanvas& canvas, const TRect& area);
