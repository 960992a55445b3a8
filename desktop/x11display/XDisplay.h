#pragma once

// Xlib's Display, named without including Xlib: only desktop/ sees Xlib itself.
struct _XDisplay;
using XDisplay = _XDisplay;
// An X window id (Xlib's Window).
using XWindowId = unsigned long;
// Xlib's XEvent, named without including Xlib.
union _XEvent;
using NativeXEvent = _XEvent;
