#pragma once

#include "desktop/x11display/XDisplay.h"

// The X input method, opened when an edit first takes the focus rather than at start.
//
// FLTK 1.3 opens the input method inside fl_open_display(); with no locale set, Xlib then loads
// its locale tables and parses the Compose file, about a sixth of the program's start, for
// windows whose edits most users never type into. The program defines XOpenIM itself, so FLTK's
// own calls are refused (fltk/InputMethod.cpp); the method is opened
// here instead and its input context handed to FLTK through fl_xim_ic, which FLTK then uses as
// before: it filters every event through it, looks typed keys up in it and gives it the focus
// with the window.

// fl_open_display() for a display opened by the program, with FLTK's own input method and its
// X Fixes query refused (fltk/RefusedExtensions.h).
void OpenFltkDisplay(XDisplay* display);

// Opens the input method and its input context on the first call, then gives the context the
// focus in `window` (an edit of that window has just taken the focus). Without an input method
// FLTK looks keys up plainly, as it did whenever the method could not be opened.
void FocusInputMethod(XWindowId window);
