#pragma once

#include "resources/Picture.h"

#include <vector>

// The program icon in every size a window offers the task bar and switchers (_NET_WM_ICON):
// 16, 32, 48 and 64 pixels. The 32-pixel one is the window icon itself; the others are
// rendered from the scalable icon.
const std::vector<Picture>& WindowIcons();
