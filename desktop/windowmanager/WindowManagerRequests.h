#pragma once

#include "desktop/windowmanager/FrameExtents.h"
#include "desktop/x11display/XDisplay.h"

// The requests below are queued, not flushed: the event loop sends them before it next waits,
// with whatever else start-up or the event asked for, in one write.

// Asks the window manager to maximise or restore a mapped window (_NET_WM_STATE).
void RequestMaximized(XDisplay* display, XWindowId window, bool maximized);

// The frame the window manager gives a new decorated top-level window of fixed size that offers
// only moving and closing (as LimitToMoveAndClose without maximising), learnt from a throwaway
// unmapped window (_NET_REQUEST_FRAME_EXTENTS), so a window can be centred by its outer size
// before it is first mapped. In two halves, so that start-up does not wait for the answer:
// StartFrameProbe creates the probe and asks with the next round trip; FinishFrameProbe reads the
// answer (by then usually in), waiting at most timeoutMs, and removes the probe. Zeros without a
// window manager.
XWindowId StartFrameProbe(XDisplay* display);
FrameExtents FinishFrameProbe(XDisplay* display, XWindowId probe, int timeoutMs);

// Offers only moving and closing (and maximising, which needs resizing, when asked) through the
// window manager, so the title bar shows a close button and no minimise or maximise button
// (_MOTIF_WM_HINTS).
void LimitToMoveAndClose(XDisplay* display, XWindowId window, bool allowMaximize);

// Raises a mapped window to the top and gives it the focus, through the window manager
// (_NET_ACTIVE_WINDOW) so that its focus-stealing rules do not leave the window underneath.
// userTime is the X time of the user action that asked for it.
void ActivateWindow(XDisplay* display, XWindowId window, unsigned long userTime);
