// The cost of one read of the screen pixel under the pointer: our ReadPixelUnderPointer against
// the bare Xlib calls it is built on, each on a private Xvfb of 1280x1024 and of 7680x4320.
// Wall time per call is what a sampling tick waits; the client's CPU time is shown beside it.

#include "bench/support/RecordingReporter.h"
#include "bench/support/Report.h"
#include "desktop/screen/ScreenPixel.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Highest accepted ratio of ReadPixelUnderPointer's median wall time to the raw loop's median on
// the same screen, so ours may be at most 10% slower.
constexpr double kOverheadTarget = 1.1;
constexpr double kSizeTarget = 1.1;

// One private X server and the client connection to it; the server sits behind a unique_ptr so
// push_back into the vector moves only the pointer.
struct TestScreen {
    std::string label;
    std::unique_ptr<XvfbServer> server;
    Display* display = nullptr;
};

// The display arrives as the extra argument given to RegisterBenchmark; DoNotOptimize keeps each
// result from being discarded.
void ReadOurs(benchmark::State& state, Display* display) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadPixelUnderPointer(display));
    }
}

// The baseline makes the same two requests inline: the pointer position in root coordinates, then
// a 1x1 image of the root at that spot. The root is looked up once, outside the timed loop.
void ReadRaw(benchmark::State& state, Display* display) {
    const Window root = DefaultRootWindow(display);
    for (auto _ : state) {
        Window pointerRoot = 0;
        Window child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        XQueryPointer(display, root, &pointerRoot, &child, &rootX, &rootY, &windowX, &windowY,
                      &buttons);
        XImage* image = XGetImage(display, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap);
        benchmark::DoNotOptimize(XGetPixel(image, 0, 0));
        XDestroyImage(image);
    }
}

// Summary medians are in nanoseconds; for example, 12345 ns becomes "12.3 us".
std::string Us(const Summary& ns) {
    return Fixed(ns.median / 1000, 1) + " us";
}

} // namespace

int main(int argc, char** argv) {
    // Random interleaving spreads the repetitions of the different benchmarks over the run, so
    // slow periods on the machine affect ours and the raw loop alike.
    if (!InitialiseBenchmarks(argc, argv,
                              {"--benchmark_repetitions=10", "--benchmark_min_time=0.2",
                               "--benchmark_enable_random_interleaving=true",
                               "--benchmark_report_aggregates_only=false"})) {
        return 2;
    }
    std::vector<TestScreen> screens;
    // Both sizes use 24-bit depth, so only the pixel count differs between the two runs.
    for (const auto& [width, height] : {std::pair{1280, 1024}, std::pair{7680, 4320}}) {
        TestScreen screen;
        screen.label = std::to_string(width) + "x" + std::to_string(height);
        screen.server = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{width, height, 24}});
        if (!screen.server->IsRunning()) {
            std::fprintf(stderr, "pixel: Xvfb %s did not start: %s\n", screen.label.c_str(),
                         screen.server->Failure().c_str());
            return 1;
        }
        screen.display = XOpenDisplay(screen.server->DisplayName().c_str());
        if (screen.display == nullptr) {
            std::fprintf(stderr, "pixel: cannot connect to %s\n",
                         screen.server->DisplayName().c_str());
            return 1;
        }
        // The pointer in the middle of the screen, over the root's own pixels.
        XWarpPointer(screen.display, None, DefaultRootWindow(screen.display), 0, 0, 0, 0, width / 2,
                     height / 2);
        // Flushes the warp and waits for it, so the pointer is in place before any timed read.
        XSync(screen.display, False);
        screens.push_back(std::move(screen));
    }
    // UseRealTime times the iterations by wall clock, which is what a sampling tick waits; CPU
    // time is still recorded for the client-CPU figures.
    for (const TestScreen& s : screens) {
        benchmark::RegisterBenchmark(("ReadPixelUnderPointer/" + s.label).c_str(), ReadOurs,
                                     s.display)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("RawQueryPointerGetImage/" + s.label).c_str(), ReadRaw,
                                     s.display)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::vector<Summary> ours;
    for (const TestScreen& s : screens) {
        const Summary own = reporter.RealNs("ReadPixelUnderPointer/" + s.label);
        const Summary raw = reporter.RealNs("RawQueryPointerGetImage/" + s.label);
        if (own.count == 0 || raw.count == 0) {
            continue; // filtered out on the command line
        }
        ours.push_back(own);
        // For example, 30 us for ours against 28 us raw gives 1.07, which meets the 1.1 target.
        const double ratio = own.median / raw.median;
        PrintRow("pixel read " + s.label + ": ReadPixelUnderPointer",
                 Us(own) + " per call, raw loop " + Us(raw) + " (client CPU " +
                     Us(reporter.CpuNs("ReadPixelUnderPointer/" + s.label)) + " vs " +
                     Us(reporter.CpuNs("RawQueryPointerGetImage/" + s.label)) + ")",
                 "<= " + Fixed(kOverheadTarget, 1) + "x raw loop",
                 RatioVerdict(ratio, "raw", ratio <= kOverheadTarget));
    }
    // Only when both screens survived the filter; ours then holds the small screen first and the
    // large one second, matching screens.
    if (ours.size() == 2) {
        // For example, 33 us on the large screen against 30 us on the small one gives 1.1, which
        // passes; 34 us gives 1.13, which fails.
        const double ratio = ours[1].median / ours[0].median;
        PrintRow(
            "pixel read " + screens[1].label + " vs " + screens[0].label,
            Us(ours[1]) + " vs " + Us(ours[0]), "same on both sizes (<= 1.1x)",
            RatioVerdict(ratio, "small screen", ratio <= kSizeTarget && ratio >= 1 / kSizeTarget));
    }
    for (TestScreen& s : screens) {
        XCloseDisplay(s.display);
    }
    return 0;
}
