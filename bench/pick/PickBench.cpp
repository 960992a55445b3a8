// The command-line pick, measured as a user meets it:
//
// - Exec to grab: from the exec (CLOCK_MONOTONIC in the child right before execve) until the
//   pointer grab is active. The grab is seen passively: a window of ours lies under the pointer
//   and gets a LeaveNotify with mode NotifyGrab the moment another client grabs the pointer.
//   `tincturo --pick`, the bare Xlib grab program (tincturo_raw_grab) and grabc, when given,
//   alternate run by run after one uncounted warm-up each; a click ends each run.
// - Click to output: with the pick running (grab seen), the left button is pressed and then
//   released with XTest; from right before the release is sent until the printed line has come
//   through the pipe on the pick's standard output. The line must be the colour on the screen.
//   The bare grab program, which prints the pixel under the release, is the reference; the two
//   alternate run by run.
// - CPU per pointer move: with the pick running, the pointer moved one pixel at a time, paced so
//   every move is its own event, and the program's CPU time (schedstat) over the moves divided
//   by their count; then the pointer rests and the program's wake-ups and CPU are counted.
//
// - Instructions to grab (with --valgrind): the pick and the bare grab once more each under
//   callgrind, ended by SIGTERM as soon as the grab is seen; every instruction executed to that
//   point, the waits on the X server (poll) and the request flushes (writev).
// - Instructions per pointer move (with --valgrind): the pick under callgrind twice, once with
//   kCountedMoves one-pixel moves, each followed through (the magnifier seen moving) before the
//   next, and once with none; both end with a click. The difference of their instructions,
//   and of their calls of Xlib's drawing functions, divided by the moves.
//
//   tincturo_bench_pick --program PATH --raw PATH [--grabc PATH] [--runs N] [--valgrind PATH]

#include "bench/support/BenchDesktop.h"
#include "bench/support/Callgrind.h"
#include "bench/support/Clock.h"
#include "bench/support/Launch.h"
#include "bench/support/ProcStats.h"
#include "bench/support/Report.h"
#include "bench/support/Stats.h"
#include "tests/e2e/support/ChildProcess.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr unsigned long kScreenColor = 0x336699;
constexpr const char* kScreenLine = "#336699\n";
constexpr double kGrabTimeoutMs = 10000;
constexpr double kExecToGrabTarget = 1.5;         // x the bare grab
constexpr double kInstructionsToGrabTarget = 1.2; // x the bare grab
constexpr double kClickTarget = 1.2;              // x the bare grab
constexpr long long kMoveInstructionsTarget = 20000;
constexpr int kCountedMoves = 100;
constexpr int kMoves = 400;
constexpr double kMovePaceMs = 4;
constexpr double kRestSeconds = 5;

struct Options {
    std::string program;
    std::string raw;
    std::string grabc;
    std::string valgrind;
    int runs = 15;
};

[[noreturn]] void Usage() {
    std::fprintf(stderr, "usage: tincturo_bench_pick --program PATH --raw PATH [--grabc PATH] "
                         "[--runs N] [--valgrind PATH]\n");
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
        } else if (arg == "--raw") {
            options.raw = value;
        } else if (arg == "--grabc") {
            options.grabc = value;
        } else if (arg == "--valgrind") {
            options.valgrind = value;
        } else if (arg == "--runs") {
            options.runs = std::atoi(value.c_str());
        } else {
            Usage();
        }
    }
    if (options.program.empty() || options.raw.empty() || options.runs < 1) {
        Usage();
    }
    return options;
}

// A window over the whole screen, in the screen's colour, that sees the pointer leave it when
// someone grabs it and come back when the grab ends. Override-redirect: openbox leaves it be.
class GrabWatcher {
  public:
    explicit GrabWatcher(BenchDesktop& desktop) : desktop_(desktop), display_(desktop.XDisplay()) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kScreenColor;
        attributes.event_mask = EnterWindowMask | LeaveWindowMask;
        window_ = XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0,
                                CopyFromParent, InputOutput, CopyFromParent,
                                CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
        XMapRaised(display_, window_);
        XSync(display_, False);
        desktop_.MovePointer(kWidth / 2, kHeight / 2);
        Drain();
    }

    // CLOCK_MONOTONIC when the pointer was grabbed (or ungrabbed), nothing on a timeout.
    std::optional<double> WaitForGrab(bool grabbed, double timeoutMs = kGrabTimeoutMs) {
        const int wanted = grabbed ? LeaveNotify : EnterNotify;
        const int mode = grabbed ? NotifyGrab : NotifyUngrab;
        const double deadline = MonotonicMs() + timeoutMs;
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == wanted && event.xcrossing.window == window_ &&
                    event.xcrossing.mode == mode) {
                    return MonotonicMs();
                }
            }
            const double left = deadline - MonotonicMs();
            if (left <= 0) {
                return std::nullopt;
            }
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
    }

    Window Id() const { return window_; }

    void Drain() {
        XSync(display_, False);
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
        }
    }

  private:
    BenchDesktop& desktop_;
    Display* display_;
    Window window_ = None;
};

void Click(BenchDesktop& desktop) {
    desktop.PressButton(1);
    desktop.ReleaseButton(1);
}

struct GrabRun {
    double wallMs = 0;
    // The candidate's own CPU time when its grab was seen: steadier than the wall time when
    // the machine is busy.
    double cpuMs = 0;
};

// One run of exec to grab; nothing when the candidate did not grab.
std::optional<GrabRun> ExecToGrab(BenchDesktop& desktop, GrabWatcher& watcher,
                                  const std::vector<std::string>& argv) {
    watcher.Drain();
    const LaunchedProgram launched = LaunchProgram(argv, desktop.DisplayName(), "");
    if (!launched.failure.empty()) {
        std::fprintf(stderr, "pick: %s\n", launched.failure.c_str());
        return std::nullopt;
    }
    const std::optional<double> grabbedAt = watcher.WaitForGrab(true);
    const std::optional<ProcessUsage> usage = ReadProcessUsage(launched.pid);
    if (grabbedAt) {
        Click(desktop);
        watcher.WaitForGrab(false);
    }
    EndProgram(launched.pid);
    if (!grabbedAt || !usage) {
        std::fprintf(stderr, "pick: %s never grabbed the pointer\n", argv[0].c_str());
        return std::nullopt;
    }
    return GrabRun{*grabbedAt - launched.execMs, usage->scheduledCpuMs};
}

// The pick with its standard output on a FIFO the benchmark reads.
struct RunningPick {
    pid_t pid = -1;
    int output = -1;
    std::string fifo;

    ~RunningPick() {
        if (pid > 0) {
            EndChild(pid);
        }
        if (output >= 0) {
            close(output);
        }
        if (!fifo.empty()) {
            unlink(fifo.c_str());
        }
    }
};

bool StartPick(BenchDesktop& desktop, GrabWatcher& watcher, const std::vector<std::string>& argv,
               RunningPick& pick) {
    watcher.Drain();
    pick.fifo = "/tmp/tincturo-bench-pick-" + std::to_string(getpid());
    unlink(pick.fifo.c_str());
    if (mkfifo(pick.fifo.c_str(), 0600) != 0) {
        std::perror("pick: mkfifo");
        return false;
    }
    // Opened for reading first, so the child's open for writing does not block.
    pick.output = open(pick.fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    pick.pid = SpawnChildWithOutputs(argv, {"DISPLAY=" + desktop.DisplayName()}, pick.fifo,
                                     desktop.ProgramLog());
    if (pick.output < 0 || pick.pid < 0 || !watcher.WaitForGrab(true)) {
        std::fprintf(stderr, "pick: the pick did not start or grab\n");
        return false;
    }
    return true;
}

// The text that arrives within timeoutMs, up to and including the first newline.
std::string ReadLine(int fd, double timeoutMs) {
    std::string line;
    const double deadline = MonotonicMs() + timeoutMs;
    while (line.find('\n') == std::string::npos) {
        const double left = deadline - MonotonicMs();
        if (left <= 0) {
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) {
            continue;
        }
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            line.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EAGAIN) {
            break;
        }
    }
    return line;
}

// One run of click to output, in ms; nothing when the line is missing or wrong.
std::optional<double> ClickToOutput(BenchDesktop& desktop, GrabWatcher& watcher,
                                    const std::vector<std::string>& argv) {
    RunningPick pick;
    if (!StartPick(desktop, watcher, argv, pick)) {
        return std::nullopt;
    }
    Display* display = desktop.XDisplay();
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    const double releasedAt = MonotonicMs();
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    const std::string line = ReadLine(pick.output, kGrabTimeoutMs);
    const double printedAt = MonotonicMs();
    watcher.WaitForGrab(false);
    if (line != kScreenLine) {
        std::fprintf(stderr, "pick: printed \"%s\", not %s", line.c_str(), kScreenLine);
        return std::nullopt;
    }
    return printedAt - releasedAt;
}

struct MoveCost {
    double cpuUsPerMove = 0;
    double restCpuPercent = 0;
    double restWakeupsPerSecond = 0;
};

std::optional<MoveCost> MeasureMoves(BenchDesktop& desktop, GrabWatcher& watcher,
                                     const std::string& program) {
    RunningPick pick;
    if (!StartPick(desktop, watcher, {program, "--pick"}, pick)) {
        return std::nullopt;
    }
    SleepMs(300); // the magnifier shown
    const auto before = ReadProcessUsage(pick.pid);
    const int startX = kWidth / 2 - kMoves / 4;
    for (int i = 0; i < kMoves; ++i) {
        // Along a square's edges, so the magnifier also turns at the screen's middle.
        const int x = startX + (i % 200 < 100 ? i % 100 : 100 - i % 100);
        const int y = kHeight / 2 + (i % 200 < 100 ? 0 : 1) + i / 200;
        desktop.MovePointer(x, y);
        SleepMs(kMovePaceMs);
    }
    SleepMs(100); // the last move handled
    const auto after = ReadProcessUsage(pick.pid);
    const auto restBefore = ReadProcessUsage(pick.pid);
    const double restFrom = MonotonicMs();
    SleepMs(kRestSeconds * 1000);
    const auto restAfter = ReadProcessUsage(pick.pid);
    const double restTo = MonotonicMs();
    if (!before || !after || !restBefore || !restAfter) {
        std::fprintf(stderr, "pick: the pick ended during the moves\n");
        return std::nullopt;
    }
    MoveCost cost;
    cost.cpuUsPerMove = (after->scheduledCpuMs - before->scheduledCpuMs) * 1000.0 / kMoves;
    const UsageRate rest = RateBetween(*restBefore, *restAfter, (restTo - restFrom) / 1000);
    cost.restCpuPercent = rest.scheduledCpuPercent;
    cost.restWakeupsPerSecond = rest.wakeupsPerSecond;
    Click(desktop);
    if (ReadLine(pick.output, kGrabTimeoutMs).empty()) {
        std::fprintf(stderr, "pick: no line after the moves\n");
        return std::nullopt;
    }
    watcher.WaitForGrab(false);
    return cost;
}

// One start under callgrind, ended as soon as the grab is seen.
std::optional<CallgrindCounts> CountToGrab(BenchDesktop& desktop, GrabWatcher& watcher,
                                           const std::string& valgrind,
                                           const std::vector<std::string>& argv) {
    watcher.Drain();
    const std::string output = "/tmp/tincturo-bench-pick-callgrind-" + std::to_string(getpid());
    const LaunchedProgram launched =
        LaunchProgram(UnderCallgrind(valgrind, output, argv), desktop.DisplayName(), "");
    if (!launched.failure.empty()) {
        std::fprintf(stderr, "pick: %s\n", launched.failure.c_str());
        return std::nullopt;
    }
    const bool grabbed = watcher.WaitForGrab(true, kCallgrindTimeoutMs).has_value();
    // Callgrind writes its counts as the program ends; the grab ends with it.
    EndProgram(launched.pid, kCallgrindGraceMs);
    watcher.WaitForGrab(false);
    std::optional<CallgrindCounts> counts = ReadCallgrindCounts(output);
    std::remove(output.c_str());
    if (!grabbed || !counts) {
        std::fprintf(stderr, "pick: %s under callgrind never grabbed\n", argv[0].c_str());
        return std::nullopt;
    }
    std::fprintf(stderr, "  %-16s %lld instructions, %lld waits, %lld flushes\n", argv[0].c_str(),
                 counts->instructions, counts->waits, counts->flushes);
    return counts;
}

// The next MapNotify or ConfigureNotify among the root's children other than `except`; false
// on a timeout. Other events are dropped.
bool WaitForChildChange(Display* display, Window except, int type, double timeoutMs) {
    const double deadline = MonotonicMs() + timeoutMs;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == type && event.type == MapNotify && event.xmap.window != except) {
                return true;
            }
            if (event.type == type && event.type == ConfigureNotify &&
                event.xconfigure.window != except) {
                return true;
            }
        }
        const double left = deadline - MonotonicMs();
        if (left <= 0) {
            return false;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left) + 1);
    }
}

// True once `pid` has ended by itself within timeoutMs (and is reaped); false otherwise.
bool WaitForExit(pid_t pid, double timeoutMs) {
    const double deadline = MonotonicMs() + timeoutMs;
    while (MonotonicMs() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            return true;
        }
        SleepMs(5);
    }
    return false;
}

// The pick under callgrind with `moves` one-pixel moves, each followed through before the next
// (the magnifier seen moving), ended by a click.
std::optional<CallgrindCounts> CountMoves(BenchDesktop& desktop, GrabWatcher& watcher,
                                          const std::string& valgrind, const std::string& program,
                                          int moves) {
    Display* display = desktop.XDisplay();
    const Window root = DefaultRootWindow(display);
    desktop.MovePointer(kWidth / 2, kHeight / 2);
    watcher.Drain();
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    const std::string output = "/tmp/tincturo-bench-pick-moves-" + std::to_string(getpid());
    const LaunchedProgram launched = LaunchProgram(
        UnderCallgrind(valgrind, output, {program, "--pick"}), desktop.DisplayName(), "");
    bool followed = launched.failure.empty() &&
                    watcher.WaitForGrab(true, kCallgrindTimeoutMs).has_value() &&
                    WaitForChildChange(display, watcher.Id(), MapNotify, kCallgrindTimeoutMs);
    for (int i = 0; followed && i < moves; ++i) {
        desktop.MovePointer(kWidth / 2 + 1 + i, kHeight / 2);
        followed = WaitForChildChange(display, watcher.Id(), ConfigureNotify, kCallgrindTimeoutMs);
    }
    XSelectInput(display, root, NoEventMask);
    if (followed) {
        Click(desktop);
        followed = WaitForExit(launched.pid, kCallgrindGraceMs);
    }
    if (!followed) {
        EndProgram(launched.pid, kCallgrindGraceMs);
    }
    watcher.WaitForGrab(false);
    std::optional<CallgrindCounts> counts = ReadCallgrindCounts(output);
    std::remove(output.c_str());
    if (!followed || !counts) {
        std::fprintf(stderr, "pick: under callgrind the magnifier did not follow %d moves\n",
                     moves);
        return std::nullopt;
    }
    std::fprintf(stderr, "  %d moves: %lld instructions, XPutImage %lld\n", moves,
                 counts->instructions, counts->CallsOf("XPutImage"));
    return counts;
}

// Xlib's calls that draw, other than the one image request.
long long OtherDrawingCalls(const CallgrindCounts& c) {
    long long calls = 0;
    for (const char* name :
         {"XFillRectangle", "XFillRectangles", "XDrawRectangle", "XDrawRectangles", "XDrawLine",
          "XDrawLines", "XDrawSegments", "XDrawPoint", "XDrawPoints", "XDrawString",
          "XDrawImageString", "XCopyArea", "XClearArea", "XftDrawString8", "XftDrawRect"}) {
        calls += c.CallsOf(name);
    }
    return calls;
}

std::string MsFigure(const Summary& s) {
    return Fixed(s.median, 2) + " ms median (" + Fixed(s.min, 2) + "-" + Fixed(s.max, 2) + ")";
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    BenchDesktop desktop(kWidth, kHeight);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "pick: %s\n", desktop.Failure().c_str());
        return 1;
    }
    GrabWatcher watcher(desktop);

    struct Candidate {
        std::string name;
        std::vector<std::string> argv;
        std::vector<double> ms;
        std::vector<double> cpuMs;
    };
    std::vector<Candidate> candidates = {{"tincturo --pick", {options.program, "--pick"}, {}, {}},
                                         {"bare grab", {options.raw}, {}, {}}};
    if (!options.grabc.empty()) {
        candidates.push_back({"grabc", {options.grabc}, {}, {}});
    }
    for (int run = -1; run < options.runs; ++run) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            // The order rotates run by run; run -1 is the uncounted warm-up.
            Candidate& c = candidates[(k + static_cast<std::size_t>(run + 1)) % candidates.size()];
            const std::optional<GrabRun> grab = ExecToGrab(desktop, watcher, c.argv);
            if (!grab) {
                PrintRow("Exec to grab, " + c.name, "failed", "", "FAILED");
                return 1;
            }
            std::fprintf(stderr, "  run %d %-16s %.2f ms, CPU %.2f ms\n", run, c.name.c_str(),
                         grab->wallMs, grab->cpuMs);
            if (run >= 0) {
                c.ms.push_back(grab->wallMs);
                c.cpuMs.push_back(grab->cpuMs);
            }
        }
    }
    // Judged on the medians of wall time; the CPU time and the fastest run say how much of
    // that is the machine's load.
    const auto figure = [](const Candidate& c) {
        const Summary cpu = Summarise(c.cpuMs);
        return MsFigure(Summarise(c.ms)) + ", CPU " + Fixed(cpu.median, 2) + " ms";
    };
    const auto ratios = [&](const Candidate& c) {
        const Candidate& bare = candidates[1];
        return Fixed(Summarise(c.ms).median / Summarise(bare.ms).median, 2) + "x bare grab (" +
               Fixed(Summarise(c.cpuMs).median / Summarise(bare.cpuMs).median, 2) + "x CPU, " +
               Fixed(Summarise(c.ms).min / Summarise(bare.ms).min, 2) + "x fastest run)";
    };
    const double ratio = Summarise(candidates[0].ms).median / Summarise(candidates[1].ms).median;
    PrintRow("Exec to grab, tincturo --pick", figure(candidates[0]), "<= 1.5x bare grab",
             ratios(candidates[0]) + (ratio <= kExecToGrabTarget ? ": met" : ": MISSED"));
    PrintRow("Exec to grab, bare Xlib grab", figure(candidates[1]), "", "reference");
    if (candidates.size() > 2) {
        PrintRow("Exec to grab, grabc", figure(candidates[2]), "", ratios(candidates[2]));
    }

    if (!options.valgrind.empty()) {
        const auto pick = CountToGrab(desktop, watcher, options.valgrind, candidates[0].argv);
        const auto bare = CountToGrab(desktop, watcher, options.valgrind, candidates[1].argv);
        if (!pick || !bare) {
            PrintRow("Instructions to grab", "failed", "", "FAILED");
            return 1;
        }
        const auto ratio = [](long long value, long long reference) {
            return static_cast<double>(value) / static_cast<double>(reference);
        };
        const auto figure = [](const CallgrindCounts& c) {
            return Millions(c.instructions) + " (callgrind), " + std::to_string(c.waits) +
                   " waits (poll), " + std::to_string(c.flushes) + " flushes (writev)";
        };
        const double grabRatio = ratio(pick->instructions, bare->instructions);
        PrintRow(
            "Instructions to grab, tincturo --pick", figure(*pick), "<= 1.2x bare grab",
            Fixed(grabRatio, 2) + "x bare grab (round trips " +
                Fixed(ratio(pick->waits, bare->waits), 2) + "x; wall " +
                Fixed(Summarise(candidates[0].ms).median / Summarise(candidates[1].ms).median, 2) +
                "x, CPU " +
                Fixed(Summarise(candidates[0].cpuMs).median / Summarise(candidates[1].cpuMs).median,
                      2) +
                "x)" + (grabRatio <= kInstructionsToGrabTarget ? ": met" : ": MISSED"));
        PrintRow("Instructions to grab, bare Xlib grab", figure(*bare), "", "reference");

        const auto still = CountMoves(desktop, watcher, options.valgrind, options.program, 0);
        const auto moved =
            CountMoves(desktop, watcher, options.valgrind, options.program, kCountedMoves);
        if (!still || !moved) {
            PrintRow("Magnifier, instructions per pointer move", "failed", "", "FAILED");
            return 1;
        }
        const auto perMove = [](long long withMoves, long long without) {
            return static_cast<double>(withMoves - without) / kCountedMoves;
        };
        const double instructions = perMove(moved->instructions, still->instructions);
        PrintRow("Magnifier, instructions per pointer move",
                 Fixed(instructions, 0) + " (callgrind, " + std::to_string(kCountedMoves) +
                     " one-pixel moves less none)",
                 "<= 20,000", instructions <= kMoveInstructionsTarget ? "met" : "MISSED");
        const double images = perMove(moved->CallsOf("XPutImage") + moved->CallsOf("XShmPutImage"),
                                      still->CallsOf("XPutImage") + still->CallsOf("XShmPutImage"));
        const double others = perMove(OtherDrawingCalls(*moved), OtherDrawingCalls(*still));
        PrintRow("Magnifier, image requests per pointer move",
                 Fixed(images, 2) + " (XPutImage), other drawing calls " + Fixed(others, 2), "<= 1",
                 images <= 1 && others == 0 ? "met" : "MISSED");
    }

    // The pick and the bare grab alternate, the order rotating run by run.
    std::vector<double> clicks[2];
    const std::vector<std::string> clickers[2] = {{options.program, "--pick"}, {options.raw}};
    for (int run = -1; run < options.runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int who = (k + run + 1) % 2;
            const std::optional<double> ms = ClickToOutput(desktop, watcher, clickers[who]);
            if (!ms) {
                PrintRow("Click to output", "no or wrong line", "", "INVALID");
                return 1;
            }
            std::fprintf(stderr, "  click run %d %-16s %.3f ms\n", run, clickers[who][0].c_str(),
                         *ms);
            if (run >= 0) {
                clicks[who].push_back(*ms);
            }
        }
    }
    const Summary click = Summarise(clicks[0]);
    const Summary bareClick = Summarise(clicks[1]);
    const double clickRatio = click.median / bareClick.median;
    PrintRow("Click to printed line, tincturo --pick", MsFigure(click), "<= 1.2x bare grab",
             Fixed(clickRatio, 2) + "x bare grab" +
                 (clickRatio <= kClickTarget ? ": met" : ": MISSED"));
    PrintRow("Click to printed line, bare Xlib grab", MsFigure(bareClick), "", "reference");

    const std::optional<MoveCost> moves = MeasureMoves(desktop, watcher, options.program);
    if (!moves) {
        PrintRow("Magnifier, CPU per pointer move", "failed", "", "FAILED");
        return 1;
    }
    PrintRow("Magnifier, CPU per pointer move", Fixed(moves->cpuUsPerMove, 1) + " us (" +
                                                    std::to_string(kMoves) +
                                                    " one-pixel moves, one screen read each)");
    PrintRow("Pick at rest " + Fixed(kRestSeconds, 0) + " s",
             Fixed(moves->restWakeupsPerSecond, 1) + " wake-ups/s, " +
                 Fixed(moves->restCpuPercent, 4) + "% CPU",
             "0 wake-ups/s", moves->restWakeupsPerSecond == 0 ? "met" : "MISSED");
    return 0;
}
