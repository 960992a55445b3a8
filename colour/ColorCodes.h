#pragma once

#include "colour/TColor.h"

#include <string>

// The texts the program shows for a colour. All pure; none fails.

struct TRgb {
    int red;
    int green;
    int blue;
    bool operator==(const TRgb&) const = default;
};

// Only the low 8 bits of each component count.
TColor MixColor(int red, int green, int blue);
// Bytes 0, 1 and 2 of the value; the top byte is ignored.
TRgb SplitColor(TColor color);
// Red, green, blue as six upper-case hex digits.
std::string ColorToHexTriple(TColor color);
// "#" and the hex triple.
std::string ColorToHtmlCode(TColor color);
// Plain decimal, no padding: "0" to "255" for a component (any other int also gets its decimal).
std::string ComponentToText(int component);
// The colour-constant name when the value has one, else "$" and eight hex digits.
std::string ColorToDelphiCode(TColor color);
