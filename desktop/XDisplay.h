#pragma once

// Xlib's Display, named without including Xlib: only desktop/ sees Xlib itself.
struct _XDisplay;
using XDisplay = _XDisplay;
// An X window id (Xlib's Window).
using XWindowId = unsigned long;
