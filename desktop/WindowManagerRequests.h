#pragma once

#include "desktop/ScreenGeometry.h"
#include "desktop/XDisplay.h"

// Asks the window manager to maximise or restore a mapped window (_NET_WM_STATE).
void RequestMaximized(XDisplay* display, XWindowId window, bool maximized);

// The frame the window manager gives a new decorated top-level window, learnt from a throwaway
// unmapped window (_NET_REQUEST_FRAME_EXTENTS), so a window can be centred by its outer size
// before it is first mapped. Zeros without a window manager; waits at most timeoutMs.
FrameExtents ProbeDecoratedFrame(XDisplay* display, int timeoutMs);

// Offers only moving and closing (and maximising, which needs resizing, when asked) through the
// window manager, so the title bar shows a close button and no minimise or maximise button
// (_MOTIF_WM_HINTS).
void LimitToMoveAndClose(XDisplay* display, XWindowId window, bool allowMaximize);
