#pragma once

#include <X11/Xlib.h>

#include <vector>

// A window's _NET_WM_ICON as the 32-bit items sent (Xlib hands them back sign-extended).
std::vector<unsigned long> IconProperty(Display* display, Window window);

// The items every window of the program carries: each size of its icon, smallest first, as
// width, height and pixels.
std::vector<unsigned long> ProgramIconProperty();
