#pragma once

// Inside desktop/ only: the recording error handler, for code that must survive an X error
// whatever handler the rest of the program has installed.

#include <X11/Xlib.h>

// Counts the error and keeps its code; prints it unless it is the expected BadMatch of a
// refused GetImage. Never ends the process.
int RecordXError(Display* display, XErrorEvent* error);
// The same without printing, for errors the caller expects (a window that may be gone).
int RecordXErrorQuietly(Display* display, XErrorEvent* error);
// An error for the request with this serial (one whose answer comes later, with another round
// trip) is expected: RecordXError counts it without printing it.
void ExpectXErrorFor(unsigned long serial);

// While alive, X errors go to `handler`; the handler installed before comes back after.
// Costs no round trip.
class ScopedXErrorRecording {
  public:
    explicit ScopedXErrorRecording(XErrorHandler handler = RecordXError)
        : previous_(XSetErrorHandler(handler)) {}
    ~ScopedXErrorRecording() { XSetErrorHandler(previous_); }
    ScopedXErrorRecording(const ScopedXErrorRecording&) = delete;
    ScopedXErrorRecording& operator=(const ScopedXErrorRecording&) = delete;

  private:
    XErrorHandler previous_;
};
