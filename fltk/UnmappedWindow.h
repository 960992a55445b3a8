#pragma once

#include "resources/WindowIcons.h"

#include <X11/Xlib.h>

#include <span>

class Fl_Window;

// FLTK 1.3 creates a top-level X window and maps it in one call (Fl_X::make_xid), so the window
// manager would take the window on before the program could say where it goes and in which
// state. This creates it the way make_xid does (same visual, events, hints, class, icons) but
// leaves it unmapped and already handed to FLTK (Fl_X::set_xid): the caller adds what the window
// manager must read first, then maps it. A window asked to start iconic says so in its hints.
// The window offers `icons` (_NET_WM_ICON), written straight from their pixels.
Window CreateUnmappedWindow(Fl_Window& window, bool iconic, std::span<const WindowIcon> icons);
