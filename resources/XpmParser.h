#pragma once

#include "resources/Picture.h"

#include <optional>
#include <span>

// Reads the XPM3 subset our own pictures use: the strings of the XPM array (without quotes), a
// "<width> <height> <colours> <chars per pixel>" header, colour lines "<key> c #RRGGBB" or
// "<key> c None", then exactly <height> rows. One or two chars per pixel. Anything else, including
// a null line, gives nullopt.
std::optional<Picture> ParseXpm(std::span<const char* const> lines);
