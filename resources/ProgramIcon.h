#pragma once

#include "resources/Picture.h"

// The 32 x 32 program icon, decoded once. Transparent pixels have alpha 0.
const Picture& ProgramIcon();
