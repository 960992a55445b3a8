#pragma once

#include "colour/TColor.h"

#include <string_view>

// The colour-constant name whose value equals all 32 bits of the colour; empty when none has it.
std::string_view ColorConstantName(TColor color);
