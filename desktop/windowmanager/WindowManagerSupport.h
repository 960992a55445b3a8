#pragma once

// Inside desktop/ only: reading window properties and asking what the window manager supports.

#include <X11/Xlib.h>

#include <vector>

// The 32-bit items of a window property of the given type (on the client side each item is a
// long); empty when the property or the window is missing, or has another type or format.
std::vector<unsigned long> ReadLongProperty(Display* display, Window window, Atom property,
                                            Atom type);

// An existing atom, or None when no client has created it yet (so no window can carry it).
Atom ExistingAtom(Display* display, const char* name);

// True when a window manager that follows the extended window manager hints runs now (its
// check window exists and names itself) and lists `hint` in _NET_SUPPORTED. A list left behind
// by a window manager that has gone does not count.
bool WindowManagerSupports(Display* display, const char* hint);
