// The resident memory of the background clipboard keeper while it serves a text, against
// xclip's serving the same text, on the same private Xvfb.
//
//   tincturo_bench_keeper --program PATH --xclip PATH [--rounds N]
//
// Tincturo: `tincturo --pick --copy`, clicked with XTest until it has printed its line and ended;
// the keeper is the process its CLIPBOARD window names (_NET_WM_PID). xclip: `xclip -selection
// clipboard` with the same text on its standard input; it serves from a child it leaves in the
// background, found by its name and display. Each is read one second after it took the
// selection (VmRSS from /proc/<pid>/status), after its text has been pasted once, then ended by
// a copy of this benchmark's own. The two alternate, N rounds each; the rows give the medians.

#include "bench/support/BenchDesktop.h"
#include "bench/support/Clock.h"
#include "bench/support/Launch.h"
#include "bench/support/ProcStats.h"
#include "bench/support/Report.h"
#include "bench/support/Stats.h"
#include "tests/e2e/support/ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kStartTimeoutMs = 10000;
constexpr double kReactMs = 5000;

struct Options {
    std::string program;
    std::string xclip;
    int rounds = 5;
};

void Usage() {
    std::fprintf(stderr, "usage: tincturo_bench_keeper --program PATH --xclip PATH [--rounds N]\n");
    std::exit(2);
}

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--program") {
            options.program = value;
        } else if (arg == "--xclip") {
            options.xclip = value;
        } else if (arg == "--rounds") {
            options.rounds = std::atoi(value.c_str());
        } else {
            Usage();
        }
    }
    if (argc % 2 == 0 || options.program.empty() || options.xclip.empty() || options.rounds < 1) {
        Usage();
    }
    return options;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The benchmark's own window: it pastes, and takes the clipboard back to end an owner.
class Requestor {
  public:
    explicit Requestor(Display* display) : display_(display) {
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), -10, -10, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        property_ = XInternAtom(display_, "TINCTURO_BENCH_PASTE", False);
        pid_ = XInternAtom(display_, "_NET_WM_PID", False);
        XSync(display_, False);
    }
    ~Requestor() { XDestroyWindow(display_, window_); }

    Window Owner() const { return XGetSelectionOwner(display_, clipboard_); }

    // The process a window names, or -1.
    pid_t ProcessOf(Window window) const {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display_, window, pid_, 0, 1, False, XA_CARDINAL, &type, &format,
                               &count, &after, &data) == Success &&
            data != nullptr && format == 32 && count == 1) {
            pid = static_cast<pid_t>(*reinterpret_cast<const long*>(data));
        }
        if (data != nullptr) {
            XFree(data);
        }
        return pid;
    }

    // The text the owner of CLIPBOARD gives as UTF-8; empty when it does not answer.
    std::string Paste() {
        XDeleteProperty(display_, window_, property_);
        XConvertSelection(display_, clipboard_, utf8_, property_, window_, CurrentTime);
        XFlush(display_);
        const double deadline = MonotonicMs() + kReactMs;
        XEvent event{};
        while (!XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) {
            if (MonotonicMs() >= deadline) {
                return {};
            }
            pollfd wait{ConnectionNumber(display_), POLLIN, 0};
            poll(&wait, 1, 20);
            XEventsQueued(display_, QueuedAfterReading);
        }
        std::string text;
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (event.xselection.property != None &&
            XGetWindowProperty(display_, window_, property_, 0, 1 << 16, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data != nullptr && format == 8) {
            text.assign(reinterpret_cast<const char*>(data), count);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return text;
    }

    // Takes the clipboard: the owner before ends.
    void Take() {
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
    }

  private:
    Display* display_;
    Window window_ = None;
    Atom clipboard_ = None;
    Atom utf8_ = None;
    Atom property_ = None;
    Atom pid_ = None;
};

bool Ended(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return stat.empty() || (close != std::string::npos && stat.substr(close + 2, 1) == "Z");
}

bool WaitUntil(double timeoutMs, const auto& condition) {
    const double deadline = MonotonicMs() + timeoutMs;
    while (!condition()) {
        if (MonotonicMs() >= deadline) {
            return false;
        }
        SleepMs(10);
    }
    return true;
}

struct Served {
    pid_t pid = -1;
    std::string text;
};

// The background xclip serving on `display`: the one process named xclip with that display.
pid_t FindXclip(const std::string& display) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return -1;
    }
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        const std::string base = "/proc/" + std::string(entry->d_name);
        if (ReadFile(base + "/comm") != "xclip\n" || Ended(pid)) {
            continue;
        }
        const std::string environment = ReadFile(base + "/environ");
        const std::string wanted = "DISPLAY=" + display;
        for (std::size_t at = 0; at < environment.size();) {
            const std::size_t end = environment.find('\0', at);
            if (environment.compare(at, end - at, wanted) == 0) {
                found = pid;
            }
            at = end == std::string::npos ? environment.size() : end + 1;
        }
    }
    closedir(proc);
    return found;
}

// Starts xclip with `text` on its standard input; it leaves a child serving in the background.
bool StartXclip(const std::string& xclip, const std::string& display, const std::string& text) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(input[0], STDIN_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("DISPLAY", display.c_str(), 1);
        execl(xclip.c_str(), xclip.c_str(), "-selection", "clipboard", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(input[0]);
    if (pid < 0) {
        close(input[1]);
        return false;
    }
    const bool written =
        write(input[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(input[1]);
    // The foreground xclip ends once its child serves.
    const std::optional<int> status = WaitForChildExit(pid, static_cast<int>(kStartTimeoutMs));
    if (!status) {
        EndChild(pid);
    }
    return written && status == 0;
}

struct Round {
    long keeperKb = 0;
    long xclipKb = 0;
};

// One keeper: the pick, clicked until it has ended with its line copied.
std::optional<Served> ServeFromTincturo(BenchDesktop& desktop, Requestor& requestor,
                                        const std::string& program) {
    const Window previous = requestor.Owner();
    const LaunchedProgram pick =
        LaunchProgram({program, "--pick", "--copy"}, desktop.DisplayName(), desktop.ProgramLog());
    if (!pick.failure.empty()) {
        std::fprintf(stderr, "keeper: %s\n", pick.failure.c_str());
        return std::nullopt;
    }
    // A click before the pick has grabbed the pointer goes to the root, where it does nothing.
    std::optional<int> status;
    const double deadline = MonotonicMs() + kStartTimeoutMs;
    while (!(status = WaitForChildExit(pick.pid, 100)) && MonotonicMs() < deadline) {
        desktop.PressButton(1);
        desktop.ReleaseButton(1);
    }
    if (status != 0) {
        if (!status) {
            EndChild(pick.pid);
        }
        std::fprintf(stderr, "keeper: the pick did not end with its line copied: %s\n",
                     desktop.ProgramLogTail(400).c_str());
        return std::nullopt;
    }
    Window owner = None;
    if (!WaitUntil(kStartTimeoutMs, [&] {
            owner = requestor.Owner();
            return owner != None && owner != previous;
        })) {
        std::fprintf(stderr, "keeper: the pick left nothing on the clipboard\n");
        return std::nullopt;
    }
    Served served;
    served.pid = requestor.ProcessOf(owner);
    served.text = requestor.Paste();
    return served;
}

// Ends the owner by taking the clipboard, and waits until it has gone.
bool EndOwner(Requestor& requestor, pid_t pid) {
    requestor.Take();
    if (WaitUntil(kReactMs, [&] { return Ended(pid); })) {
        return true;
    }
    kill(pid, SIGKILL);
    return false;
}

std::optional<Round> MeasureRound(BenchDesktop& desktop, Requestor& requestor,
                                  const Options& options) {
    Round round;
    const std::optional<Served> keeper = ServeFromTincturo(desktop, requestor, options.program);
    if (!keeper || keeper->pid <= 0 || keeper->text.empty()) {
        std::fprintf(stderr, "keeper: no keeper serves the picked line\n");
        return std::nullopt;
    }
    SleepMs(1000);
    const std::optional<ProcessMemory> keeperMemory = ReadProcessMemory(keeper->pid);
    if (!keeperMemory || !EndOwner(requestor, keeper->pid)) {
        std::fprintf(stderr, "keeper: the keeper ended early or did not end when asked\n");
        return std::nullopt;
    }
    round.keeperKb = keeperMemory->rssKb;

    const Window previous = requestor.Owner();
    if (!StartXclip(options.xclip, desktop.DisplayName(), keeper->text)) {
        std::fprintf(stderr, "keeper: xclip did not start\n");
        return std::nullopt;
    }
    const pid_t xclip = FindXclip(desktop.DisplayName());
    if (xclip <= 0 || !WaitUntil(kStartTimeoutMs, [&] {
            const Window owner = requestor.Owner();
            return owner != None && owner != previous;
        })) {
        std::fprintf(stderr, "keeper: xclip serves nothing\n");
        return std::nullopt;
    }
    if (requestor.Paste() != keeper->text) {
        std::fprintf(stderr, "keeper: xclip serves another text\n");
        return std::nullopt;
    }
    SleepMs(1000);
    const std::optional<ProcessMemory> xclipMemory = ReadProcessMemory(xclip);
    if (!xclipMemory || !EndOwner(requestor, xclip)) {
        std::fprintf(stderr, "keeper: xclip ended early or did not end when asked\n");
        return std::nullopt;
    }
    round.xclipKb = xclipMemory->rssKb;
    std::fprintf(stderr, "  keeper %ld kB, xclip %ld kB (text \"%s\")\n", round.keeperKb,
                 round.xclipKb, keeper->text.c_str());
    return round;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    BenchDesktop desktop(1280, 1024);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "keeper: %s\n", desktop.Failure().c_str());
        return 1;
    }
    Requestor requestor(desktop.XDisplay());
    std::vector<double> keeperKb;
    std::vector<double> xclipKb;
    for (int i = 0; i < options.rounds; ++i) {
        std::fprintf(stderr, "keeper: round %d of %d\n", i + 1, options.rounds);
        const std::optional<Round> round = MeasureRound(desktop, requestor, options);
        if (!round) {
            PrintRow("clipboard keeper serving a text: tincturo", "failed: see the log", "<= xclip",
                     "FAILED");
            return 1;
        }
        keeperKb.push_back(static_cast<double>(round->keeperKb));
        xclipKb.push_back(static_cast<double>(round->xclipKb));
    }
    const double keeper = Summarise(keeperKb).median;
    const double xclip = Summarise(xclipKb).median;
    const double ratio = keeper / xclip;
    const std::string rounds = " (median of " + std::to_string(options.rounds) + ")";
    PrintRow("clipboard keeper serving a text: tincturo",
             "VmRSS " + Fixed(keeper / 1024.0, 2) + " MB" + rounds, "<= xclip",
             RatioVerdict(ratio, "xclip", ratio <= 1.0));
    PrintRow("clipboard keeper serving a text: xclip",
             "VmRSS " + Fixed(xclip / 1024.0, 2) + " MB" + rounds, "", "reference");
    return 0;
}
