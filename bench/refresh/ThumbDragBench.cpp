// A full drag of the green slider's thumb in the running program, from 0 to 255 and back, with
// XTest on a private Xvfb. The drag is paced: one pixel of pointer travel, then wait until the
// colour box shows the new colour, then the next pixel; so every step is one complete refresh
// (mix, code texts, slider writes, repaint) and its latency is seen on the server. The
// program's CPU time is read from /proc over each whole drag.
//
//   tincturo_bench_drag --program PATH [--drags N]

#include "bench/support/BenchDesktop.h"
#include "bench/support/Clock.h"
#include "bench/support/FirstFrame.h"
#include "bench/support/ProcStats.h"
#include "bench/support/Report.h"
#include "bench/support/Stats.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The green slider: 65x9 at client (16, 77), arrows of 9 px at both ends; its 5-px thumb travels
// 42 px, centred at x 27 for 0 and at x 69 for 255.
constexpr int kThumbY = 8 + 69 + 4;
constexpr int kThumbAtMin = 16 + 9 + 2;
constexpr int kThumbAtMax = kThumbAtMin + 42;
constexpr int kOvershoot = 12;
// A pixel inside colorbox2: it shows the mixed colour.
constexpr int kBoxX = 20;
constexpr int kBoxY = 30;
constexpr double kStepTimeoutMs = 500;

struct DragResult {
    bool complete = false;
    int steps = 0;
    int changes = 0;
    double wallMs = 0;
    double cpuMs = 0;
    std::vector<double> stepLatencyMs;
};

unsigned long BoxPixel(Display* display, Window window) {
    return ReadWindowPixel(display, window, kBoxX, kBoxY).value_or(0xFFFFFFFF);
}

// Presses on the thumb at fromX, moves a pixel at a time towards toX until the box shows
// `finalColour`, releases.
DragResult Drag(BenchDesktop& desktop, const StartedCandidate& program, int originX, int originY,
                int fromX, int toX, unsigned long finalColor) {
    Display* display = desktop.XDisplay();
    DragResult result;
    desktop.MovePointer(originX + fromX, originY + kThumbY);
    SleepMs(30);
    unsigned long shown = BoxPixel(display, program.window);
    const auto before = ReadProcessUsage(program.process.pid);
    const double start = MonotonicMs();
    desktop.PressButton(1);
    const int direction = toX > fromX ? 1 : -1;
    for (int x = fromX + direction; x != toX + direction && shown != finalColor; x += direction) {
        const double sent = MonotonicMs();
        desktop.MovePointer(originX + x, originY + kThumbY);
        ++result.steps;
        for (;;) {
            const unsigned long now = BoxPixel(display, program.window);
            if (now != shown) {
                shown = now;
                ++result.changes;
                result.stepLatencyMs.push_back(MonotonicMs() - sent);
                break;
            }
            if (MonotonicMs() - sent > kStepTimeoutMs) {
                break; // past an end of the track the colour stays
            }
            SleepMs(0.2);
        }
    }
    result.wallMs = MonotonicMs() - start;
    const auto after = ReadProcessUsage(program.process.pid);
    desktop.ReleaseButton(1);
    result.complete = shown == finalColor;
    if (before && after) {
        result.cpuMs = after->scheduledCpuMs - before->scheduledCpuMs;
    }
    SleepMs(50);
    return result;
}

} // namespace

int main(int argc, char** argv) {
    std::string program;
    int drags = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--program") {
            program = argv[i + 1];
        } else if (arg == "--drags") {
            drags = std::atoi(argv[i + 1]);
        } else {
            std::fprintf(stderr, "usage: tincturo_bench_drag --program PATH [--drags N]\n");
            return 2;
        }
    }
    if (program.empty() || drags < 1) {
        std::fprintf(stderr, "usage: tincturo_bench_drag --program PATH [--drags N]\n");
        return 2;
    }
    BenchDesktop desktop(1280, 1024);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "drag: %s\n", desktop.Failure().c_str());
        return 1;
    }
    StartedCandidate started = StartCandidate(desktop, {program}, FrameRule::ColorBoxDrawn);
    if (!started.Started()) {
        std::fprintf(stderr, "drag: the program did not start: %s\n", started.failure.c_str());
        return 1;
    }
    int originX = 0;
    int originY = 0;
    ClientOrigin(desktop.XDisplay(), started.window, &originX, &originY);

    std::vector<double> wall;
    std::vector<double> cpu;
    std::vector<double> latency;
    std::vector<double> steps;
    for (int d = 0; d < drags; ++d) {
        // Even drags go up from 0 to 255, odd ones back down.
        const bool up = d % 2 == 0;
        const DragResult r = up ? Drag(desktop, started, originX, originY, kThumbAtMin,
                                       kThumbAtMax + kOvershoot, 0x00FF00)
                                : Drag(desktop, started, originX, originY, kThumbAtMax,
                                       kThumbAtMin - kOvershoot, 0x000000);
        std::fprintf(stderr,
                     "drag %d (%s): %s, %d steps, %d refreshes, %.1f ms wall, %.2f ms CPU\n", d + 1,
                     up ? "0 to 255" : "255 to 0", r.complete ? "complete" : "INCOMPLETE", r.steps,
                     r.changes, r.wallMs, r.cpuMs);
        if (!r.complete) {
            EndCandidate(desktop, started);
            PrintRow("thumb drag 0..255 (real backend)",
                     "the drag did not reach the end of the track; see the log", "", "FAILED");
            return 1;
        }
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        steps.push_back(r.changes);
        latency.insert(latency.end(), r.stepLatencyMs.begin(), r.stepLatencyMs.end());
    }
    EndCandidate(desktop, started);

    const Summary w = Summarise(wall);
    const Summary c = Summarise(cpu);
    const Summary s = Summarise(steps);
    const Summary l = Summarise(latency);
    PrintRow("thumb drag 0..255, paced by pixel (real backend)",
             Fixed(w.median, 1) + " ms wall, " + Fixed(c.median, 2) + " ms program CPU per drag (" +
                 Fixed(s.median, 0) + " refreshes; medians of " + std::to_string(drags) +
                 " drags); per step: " + Fixed(l.median, 2) + " ms to the screen (max " +
                 Fixed(l.max, 2) + "), " + Fixed(c.median / s.median * 1000, 0) + " us CPU");
    return 0;
}
