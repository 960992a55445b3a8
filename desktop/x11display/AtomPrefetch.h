#pragma once

#include "desktop/x11display/XDisplay.h"

#include <span>

// Interns `names`, and every atom desktop/ itself asks for, in one round trip (XInternAtoms).
// Xlib keeps the answers, so the XInternAtom calls for them that follow cost no round trip;
// FLTK makes about forty such calls, one at a time, when it opens the display.
void PrefetchAtoms(XDisplay* display, std::span<const char* const> names);
