#pragma once

#include "desktop/x11display/XDisplay.h"

#include <array>

// Sends a 32-bit client message about `window` to the root window, where the window manager
// takes its requests (_NET_WM_STATE, _NET_ACTIVE_WINDOW, ...) and ping answers. Not flushed:
// the caller flushes when its requests are complete.
void SendWindowManagerMessage(XDisplay* display, XWindowId window, const char* messageType,
                              const std::array<long, 5>& data = {});
