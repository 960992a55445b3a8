#pragma once

// Two extensions FLTK 1.3 asks the server about, each query a round trip or two at every start,
// for features the program does not use through FLTK. The program defines both queries itself
// (an executable's definitions come first in symbol lookup):
// - XdbeQueryExtension always answers "absent": FLTK then double-buffers a window in a pixmap,
//   which draws the same pixels and costs no round trip, where the double-buffer extension
//   costs two at the first drawing.
// - XFixesQueryExtension answers "absent" while FLTK opens the display: FLTK wants it only for
//   clipboard-change notifications, which nothing here asks for. Every other caller (the pick's
//   redraw tracking) reaches Xlib's own.

// While alive, X Fixes queries are refused.
class FixesQueriesRefused {
  public:
    FixesQueriesRefused();
    ~FixesQueriesRefused();
    FixesQueriesRefused(const FixesQueriesRefused&) = delete;
    FixesQueriesRefused& operator=(const FixesQueriesRefused&) = delete;
};
