#pragma once

#include "colour/TColor.h"

#include <string>

// What `tincturo --pick` prints for the picked colour.
enum class PickFormat {
    Html,   // "#RRGGBB"
    Delphi, // the colour constant, as the window's Delphi field shows it
    Rgb,    // "R G B" in decimal
    All,    // the three above, tab separated
};

// The line for a plain colour, without the newline; made from the same texts the window shows.
std::string PickedColorLine(TColor color, PickFormat format);
