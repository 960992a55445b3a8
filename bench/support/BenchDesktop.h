#pragma once

#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

// A private desktop for whole-process benchmarks: Xvfb (-noreset, 24-bit, a free display
// number), openbox managing it, and this process's own connection watching the root for the
// window manager's client list. The pointer rests in the bottom-right corner, away from the
// windows openbox places at the top left.
class BenchDesktop {
  public:
    BenchDesktop(int width, int height);
    ~BenchDesktop();
    BenchDesktop(const BenchDesktop&) = delete;
    BenchDesktop& operator=(const BenchDesktop&) = delete;

    bool Ready() const { return display_ != nullptr && failure_.empty(); }
    const std::string& Failure() const { return failure_; }
    Display* XDisplay() const { return display_; }
    const std::string& DisplayName() const { return server_.DisplayName(); }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Where the programs started on this desktop write their output (removed with the desktop),
    // and the end of what they wrote.
    const std::string& ProgramLog() const { return programLog_; }
    std::string ProgramLogTail(std::size_t maxChars) const;

    // The client windows openbox manages (_NET_CLIENT_LIST).
    std::vector<Window> ManagedClients() const;
    Atom ClientListAtom() const { return clientList_; }

    // Moves the pointer with XTest, as a user's mouse would, and waits until the server has it.
    void MovePointer(int x, int y) const;
    void PressButton(int button) const;
    void ReleaseButton(int button) const;
    void ParkPointer() const { MovePointer(width_ - 1, height_ - 1); }

  private:
    XvfbServer server_;
    Display* display_ = nullptr;
    Atom clientList_ = None;
    int width_;
    int height_;
    std::string programLog_;
    std::string failure_;
};

// Where the window's client area starts on the screen.
bool ClientOrigin(Display* display, Window window, int* x, int* y);
