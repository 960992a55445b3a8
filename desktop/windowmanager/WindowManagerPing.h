#pragma once

#include "desktop/x11display/XDisplay.h"

// The window manager's liveness check (_NET_WM_PING): a window that lists it in WM_PROTOCOLS
// is pinged, and a desktop offers to end a program whose windows do not answer.

// Lists WM_DELETE_WINDOW and _NET_WM_PING in the window's WM_PROTOCOLS.
void AdvertiseWindowProtocols(XDisplay* display, XWindowId window);

// When `event` is a well-formed ping for the very window it reached, sends it back to the root
// window at once, as the window-manager hints ask, and returns true. Every other event,
// including a ping that names another window, is left alone (false).
bool AnswerPing(XDisplay* display, const NativeXEvent& event);
