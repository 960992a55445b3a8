#pragma once

#include "toolkit/SystemColors.h"

// Selected text in an edit and the highlighted item of a menu: white on navy, as the program has
// always shown them.
inline constexpr Rgb kSelectionFace = 0x000080;
inline constexpr Rgb kSelectionText = 0xFFFFFF;
