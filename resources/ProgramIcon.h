#pragma once

#include "resources/Picture.h"

#include <span>

// The 32 x 32 program icon, decoded once. Transparent pixels have alpha 0.
const Picture& ProgramIcon();

// The icon's XPM source lines, for window systems that take XPM directly.
std::span<const char* const> ProgramIconXpm();
