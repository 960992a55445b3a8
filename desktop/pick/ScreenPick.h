#pragma once

#include "services/PickResult.h"

#include <functional>

// The command-line pick on X11: opens the display, grabs the pointer (crosshair) and the
// keyboard, shows the magnifier beside the pointer and waits for the user:
//
//   left click (on release) or Return   picks the pixel under the pointer
//   right click (on release) or Escape  cancels
//   arrow keys                          move the pointer one pixel, ten with Shift
//
// Returns ScreenUnreadable, without grabbing, when the server is XWayland and refuses to give
// the root window's pixels; Failed when another server refuses them. A lost display ends the
// process with lostDisplayStatus. `decided`, when given, learns the outcome of a pick that ran the
// moment it is known, while the grabs are still held: a script reading the line need not wait for
// the ungrab and the connection's close.
PickResult PickFromScreen(int lostDisplayStatus,
                          const std::function<void(const PickResult&)>& decided = {});
