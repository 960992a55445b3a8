#pragma once

#include "resources/Picture.h"

#include <cstdint>
#include <span>

// The 200 x 18 spectrum strip, as decoded from its JPEG at build time: a silver border, a black
// frame, and the hues from red to magenta running left to right, from pastel at the top to dark at
// the bottom.
const Picture& SpectrumStrip();

// The strip as the baseline JPEG built into the program.
std::span<const std::uint8_t> SpectrumStripJpeg();
