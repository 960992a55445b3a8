#pragma once

#include "bench/support/BenchDesktop.h"
#include "bench/support/Launch.h"

#include <optional>
#include <string>
#include <vector>

// How a candidate's first complete frame is recognised on the server.
enum class FrameRule {
    // The colour box of the main window: client pixel (16,24) is its black outline and (20,30)
    // its white interior. Tincturo paints through a double buffer, so the box shows together with
    // the rest of the frame; the floor program draws the same box last, at the same place.
    ColorBoxDrawn,
    // Any program: the client area is not one flat colour (the background before painting), and
    // the same content comes back in the next two polls; the frame counts from the first of the
    // three.
    StableContent,
};

struct StartedCandidate {
    LaunchedProgram process;
    Window window = 0;
    // Both counted from the exec, in ms.
    double mappedMs = 0;
    double firstFrameMs = 0;
    // Absolute CLOCK_MONOTONIC of the first frame.
    double firstFrameAtMs = 0;
    // CPU time the program (all its threads) had used when its first frame was seen, in ms:
    // less disturbed than the wall time by other work on the machine.
    double cpuToFirstFrameMs = 0;
    std::string failure;
    bool Started() const { return failure.empty(); }
};

// Starts the program and waits (at most timeoutMs) until openbox manages a new client window,
// that window is mapped, and its first frame has reached the server by `rule`. The window
// manager's _NET_CLIENT_LIST is watched through PropertyNotify on the root; the new window's
// MapNotify through StructureNotify; then the window's pixels are read every millisecond.
// On failure the process is already ended.
StartedCandidate StartCandidate(BenchDesktop& desktop, const std::vector<std::string>& argv,
                                FrameRule rule, int timeoutMs = 15000);

// Ends the candidate and waits until openbox has dropped its window, so the next candidate's
// window (which may get a recycled id) is not mistaken for it.
void EndCandidate(BenchDesktop& desktop, StartedCandidate& candidate);

// One pixel of a window's client area as 0xRRGGBB; nullopt while it is not viewable.
std::optional<unsigned long> ReadWindowPixel(Display* display, Window window, int x, int y);
