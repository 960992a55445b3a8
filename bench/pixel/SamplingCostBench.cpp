// The program's CPU cost while it samples the screen: press the left button on the sampling
// swatch, move the pointer off the window (over the root, painted a known colour), hold still,
// and read the program's CPU time and context switches from /proc over the held period. The
// sampling floor (a bare Xlib loop making the same two requests ten times a second) is measured
// the same way, alternating with the program round by round, so the figure can be told apart
// from what any wake-up costs on this machine.
//
//   tincturo_bench_sampling --program PATH --floor PATH [--seconds S] [--rounds N]

#include "bench/support/BenchDesktop.h"
#include "bench/support/Clock.h"
#include "bench/support/FirstFrame.h"
#include "bench/support/Launch.h"
#include "bench/support/ProcStats.h"
#include "bench/support/Report.h"
#include "bench/support/Stats.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kCpuTarget = 0.2;     // % of one core
constexpr double kReadsPerSecond = 10; // the sampling timer's 100 ms
constexpr double kSettleMs = 500;      // after the press and the moves, before measuring
constexpr unsigned long kRootColor = 0x336699;
// The sampling swatch (colorbox): where the press goes, and a pixel of its face above the
// "drag" label that lies over it.
constexpr int kSwatchX = 8 + 248 + 11;
constexpr int kSwatchY = 112 + 15 + 5;
constexpr int kSwatchFaceY = 112 + 15 + 2;

struct Options {
    std::string program;
    std::string floor;
    double seconds = 10;
    int rounds = 2;
};

struct Rates {
    std::vector<double> cpuPercent;
    std::vector<double> statCpuPercent;
    std::vector<double> wakeups;
    std::vector<double> voluntary;

    void Add(const UsageRate& rate) {
        cpuPercent.push_back(rate.scheduledCpuPercent);
        statCpuPercent.push_back(rate.statCpuPercent);
        wakeups.push_back(rate.wakeupsPerSecond);
        voluntary.push_back(rate.voluntaryPerSecond);
    }
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: tincturo_bench_sampling --program PATH --floor PATH "
                         "[--seconds S] [--rounds N]\n");
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    if (argc % 2 == 0) {
        Usage();
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--program") {
            options.program = value;
        } else if (arg == "--floor") {
            options.floor = value;
        } else if (arg == "--seconds") {
            options.seconds = std::atof(value.c_str());
        } else if (arg == "--rounds") {
            options.rounds = std::atoi(value.c_str());
        } else {
            Usage();
        }
    }
    if (options.program.empty() || options.floor.empty() || options.seconds <= 0 ||
        options.rounds < 1) {
        Usage();
    }
    return options;
}

// Usage over `seconds` from now, per second.
std::optional<UsageRate> MeasureFor(pid_t pid, double seconds) {
    const auto before = ReadProcessUsage(pid);
    const double from = MonotonicMs();
    SleepMs(seconds * 1000);
    const auto after = ReadProcessUsage(pid);
    const double to = MonotonicMs();
    if (!before || !after) {
        return std::nullopt;
    }
    return RateBetween(*before, *after, (to - from) / 1000);
}

// The program sampling with the swatch held; nullopt, with the reason on stderr, when it could
// not be measured. *sampled tells whether the swatch showed the colour under the pointer.
std::optional<UsageRate> MeasureProgram(BenchDesktop& desktop, const Options& options,
                                        bool* sampled) {
    StartedCandidate started = StartCandidate(desktop, {options.program}, FrameRule::ColorBoxDrawn);
    if (!started.Started()) {
        std::fprintf(stderr, "sampling: the program did not start: %s\n", started.failure.c_str());
        return std::nullopt;
    }
    int originX = 0;
    int originY = 0;
    ClientOrigin(desktop.XDisplay(), started.window, &originX, &originY);
    desktop.MovePointer(originX + kSwatchX, originY + kSwatchY);
    SleepMs(50);
    desktop.PressButton(1);
    // openbox centres the window: the bottom-right corner of the screen is root.
    desktop.MovePointer(desktop.Width() - 40, desktop.Height() - 40);
    SleepMs(kSettleMs);
    const auto rate = MeasureFor(started.process.pid, options.seconds);
    const auto swatch = ReadWindowPixel(desktop.XDisplay(), started.window, kSwatchX, kSwatchFaceY);
    desktop.ReleaseButton(1);
    desktop.ParkPointer();
    EndCandidate(desktop, started);
    *sampled = swatch && *swatch == kRootColor;
    if (!rate) {
        std::fprintf(stderr, "sampling: the program ended while sampling\n");
    }
    return rate;
}

std::optional<UsageRate> MeasureFloor(BenchDesktop& desktop, const Options& options) {
    desktop.MovePointer(desktop.Width() - 40, desktop.Height() - 40);
    const LaunchedProgram floor =
        LaunchProgram({options.floor}, desktop.DisplayName(), desktop.ProgramLog());
    if (!floor.failure.empty()) {
        std::fprintf(stderr, "sampling: the floor did not start: %s\n", floor.failure.c_str());
        return std::nullopt;
    }
    SleepMs(kSettleMs + 500); // connected and ticking
    const auto rate = MeasureFor(floor.pid, options.seconds);
    EndProgram(floor.pid);
    desktop.ParkPointer();
    if (!rate) {
        std::fprintf(stderr, "sampling: the floor ended while sampling\n");
    }
    return rate;
}

void Log(const char* who, const UsageRate& rate) {
    std::fprintf(stderr,
                 "  %-8s %.4f %% CPU (schedstat), %.3f %% (utime+stime), %.2f wake-ups/s "
                 "(%.2f voluntary)\n",
                 who, rate.scheduledCpuPercent, rate.statCpuPercent, rate.wakeupsPerSecond,
                 rate.voluntaryPerSecond);
}

std::string Figure(const Rates& r) {
    const double cpu = Summarise(r.cpuPercent).median;
    const double perTickUs = cpu * 10.0 / kReadsPerSecond * 1000.0; // % of a core -> us per tick
    return Fixed(cpu, 3) + "% of a core (utime+stime " +
           Fixed(Summarise(r.statCpuPercent).median, 2) + "%), " + Fixed(perTickUs, 0) +
           " us per tick, " + Fixed(Summarise(r.wakeups).median, 1) + " wake-ups/s (" +
           Fixed(Summarise(r.voluntary).median, 1) + " voluntary)";
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    BenchDesktop desktop(1280, 1024);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "sampling: %s\n", desktop.Failure().c_str());
        return 1;
    }
    Display* display = desktop.XDisplay();
    const Window root = DefaultRootWindow(display);
    XSetWindowBackground(display, root, kRootColor);
    XClearWindow(display, root);
    XSync(display, False);

    Rates program;
    Rates floor;
    bool alwaysSampled = true;
    for (int round = 0; round < options.rounds; ++round) {
        std::fprintf(stderr, "sampling: round %d of %d, %.0f s each\n", round + 1, options.rounds,
                     options.seconds);
        for (int k = 0; k < 2; ++k) {
            // The order alternates round by round.
            if ((k + round) % 2 == 0) {
                bool sampled = false;
                const auto rate = MeasureProgram(desktop, options, &sampled);
                if (!rate) {
                    return 1;
                }
                Log("tincturo", *rate);
                program.Add(*rate);
                alwaysSampled = alwaysSampled && sampled;
            } else {
                const auto rate = MeasureFloor(desktop, options);
                if (!rate) {
                    return 1;
                }
                Log("floor", *rate);
                floor.Add(*rate);
            }
        }
    }
    const double cpu = Summarise(program.cpuPercent).median;
    const double floorCpu = Summarise(floor.cpuPercent).median;
    const std::string held =
        "held " + Fixed(options.seconds, 0) + " s, " + std::to_string(options.rounds) + " rounds";
    PrintRow("swatch sampling, 10 reads/s (" + held + "): tincturo",
             Figure(program) + (alwaysSampled ? "" : "; the swatch did NOT show the screen colour"),
             "< " + Fixed(kCpuTarget, 1) + "% of one core",
             !alwaysSampled     ? "INVALID"
             : cpu < kCpuTarget ? "met (" + Fixed(cpu / floorCpu, 2) + "x floor)"
                                : "MISSED (" + Fixed(cpu / floorCpu, 2) + "x floor)");
    PrintRow("sampling floor: bare Xlib loop, same 2 requests at 10 Hz", Figure(floor), "",
             "reference");
    return 0;
}
