#pragma once

// FLTK 1.3 answers every MapNotify and ConfigureNotify of a top-level window with two round
// trips (the window's attributes, then its place on the root) and every ReparentNotify with one,
// and reads _NET_WM_STATE back at each change of it: six to eight round trips as a window manager
// takes a new window on, before its first frame, and two more at every step of a move. For the
// forms' windows these events are taken here first. Each only marks the window's place as stale
// (a MapNotify also tells FLTK the window shows), and the place is asked once, in one round trip,
// a quarter of a second after the first of them: after a burst, and off the way to a new
// window's first frame. What reads the place sooner settles it first (SettleFormPlaces). A
// ConfigureNotify from the server that changes the size still goes to FLTK, which resizes the
// window and its back buffer. A sent event is no evidence of anything: it can only make the place
// be asked again. _NET_WM_STATE serves FLTK only to follow full-screen states, which the program
// never asks for.
//
// Installs the handler; FieldPaste's handler must be installed after it, so that it sees
// MapNotify first.
void TrackFormPlaces();

// Asks now the places still stale: before a window is hidden (FLTK shows it again where it
// believes it was) and before the program moves a window by the pointer itself.
void SettleFormPlaces();
