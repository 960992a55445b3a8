#pragma once

#include "colour/TColor.h"

#include <cstdint>

// A colour as the screen shows it: 0x00RRGGBB.
using Rgb = std::uint32_t;

// The RGB a TColor paints with: plain colours are byte-swapped, system colours come from the
// desktop scheme (a classic light-grey scheme), anything else paints its low 24 bits.
Rgb ResolveColor(TColor color);
