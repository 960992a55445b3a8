#pragma once

#include "desktop/x11display/XDisplay.h"

#include <span>

// Interns `names`, and every atom desktop/ itself asks for, in one round trip (XInternAtoms).
// Xlib keeps the answers, so the XInternAtom calls for them that follow cost no round trip;
// one at a time they would cost a round trip each.
void PrefetchAtoms(XDisplay* display, std::span<const char* const> names);
