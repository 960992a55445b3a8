#pragma once

// Inside desktop/ only: the pick mode's magnifier.

#include "colour/TColor.h"
#include "desktop/pick/MagnifierSize.h"
#include "desktop/pick/VacatedArea.h"
#include "desktop/screen/Monitors.h"
#include "desktop/screen/ScreenGeometry.h"

#include <X11/Xlib.h>

#include <array>
#include <optional>
#include <vector>

// A small override-redirect window beside the pointer showing the 9 x 9 screen pixels around
// it at 11x, the centre pixel outlined, and the centre's HTML code below; all of it larger on a
// denser screen, as the windows are (the Xft.dpi resource). One per X screen.
// Each Follow() makes one screen read. Pixels where the magnifier has just been, not yet
// redrawn by the window beneath, are shown as unknown (black) and read again once redrawn.
class Magnifier {
  public:
    static constexpr int kCells = kMagnifiedCells;
    static constexpr int kRadius = kMagnifiedRadius;

    // Creates the window (not yet shown) on the X screen `screen`.
    Magnifier(Display* display, int screen);
    ~Magnifier();
    Magnifier(const Magnifier&) = delete;
    Magnifier& operator=(const Magnifier&) = delete;

    // Moves beside the pointer at root (x, y), reads the pixels around it and draws them;
    // shows the window the first time (again after Hide).
    void Follow(int x, int y);
    // Takes the window off the screen: the pointer went to another screen.
    void Hide();
    // Its own events: Expose, its destruction by another client, damage reports. False for
    // any other event.
    bool Handle(const XEvent& event);
    // When pixels shown as unknown will be taken as they are; nothing when none is.
    std::optional<VacatedArea::Clock::time_point> SettleDeadline() const;
    // Past that time: reads them as they are.
    void Settle();
    // Before the pick reads (x, y): waits, bounded, until the window beneath has redrawn it
    // should the magnifier have just left it.
    void WaitUntilRedrawn(int x, int y) { vacated_.WaitUntilRedrawn(x, y); }

    // An X error handler for the pick: errors about a magnifier's window (another client may
    // destroy it at any time) are counted silently; others go to the usual handler.
    static int FilterErrors(Display* display, XErrorEvent* error);

  private:
    // False when it made no round trip (nothing of the square lies on the screen).
    bool ReadAround(int x, int y);
    // Composes into picture_ what differs from what the window shows and sends those rows in
    // one request (nothing when nothing differs); `whole`: the whole picture, the window's
    // content being undefined. False when it sent nothing.
    bool Redraw(bool whole);
    // Reads again where cells were unknown.
    void ReadAgainIfUnsure();

    Display* display_;
    int screen_;
    Window root_;
    MagnifierSize size_;
    Window window_ = 0; // 0 once another client has destroyed it
    GC gc_ = nullptr;
    // The window's picture, made once at its size and composed anew for each draw; nothing if
    // it could not be made (the window then shows nothing of its own).
    XImage* picture_ = nullptr;
    ScreenRect bounds_;
    MonitorList monitors_;
    VacatedArea vacated_;
    // The raw screen pixel of each cell, row by row; nothing where the read found no pixel.
    std::array<std::optional<unsigned long>, kCells * kCells> cells_{};
    TColor centre_ = clUnreadablePixel;
    // What picture_ holds, once composed: the window shows it, but for parts an Expose asks for.
    std::array<std::optional<unsigned long>, kCells * kCells> drawnCells_{};
    TColor drawnCentre_ = clUnreadablePixel;
    bool composed_ = false;
    // Where the window is on the screen; nothing while it is not.
    std::optional<ScreenRect> placed_;
    // The pointer of the last read, and whether some of its cells were unknown.
    int readX_ = 0;
    int readY_ = 0;
    bool unsure_ = false;
};
