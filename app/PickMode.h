#pragma once

#include "colour/PickedColorLine.h"
#include "services/PickResult.h"

#include <functional>

// Exit statuses of `tincturo --pick`.
inline constexpr int kPickExitPicked = 0;
inline constexpr int kPickExitCancelled = 1;
inline constexpr int kPickExitFailed = 2;

// How to pick when this X server cannot give the screen's pixels (XWayland), or on a Wayland
// desktop without X: the desktop portal's colour pick, with the same outcomes. Empty: no other
// way, the pick fails.
using FallbackPick = std::function<PickResult()>;

// `tincturo --pick`: no window of the program's own but the magnifier. On a pick prints one
// line in `format` to stdout (with `copy`, also puts it on CLIPBOARD, kept there by a background
// owner after the pick ends, and on a Wayland desktop on its clipboard too) and returns 0; on a
// cancel returns 1, saying on stderr what happened when the desktop's picker ended without a
// colour; when nothing can be picked (no display, a refused grab, a lost display, no picker to ask)
// says why on stderr and returns (or exits with) 2.
int RunPickMode(PickFormat format, bool copy, const FallbackPick& whenScreenUnreadable = {});
