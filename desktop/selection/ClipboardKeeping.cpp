#include "desktop/selection/ClipboardKeeping.h"

#include "desktop/selection/ClipboardKeeper.h"
#include "desktop/selection/ClipboardOwner.h"
#include "desktop/selection/ProcessTitle.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine to connect and take the selection; reached only on failure.
constexpr int kBackgroundReadyMs = 1000;
// The descriptor the background owner reports on.
constexpr int kReadyFd = 3;

// Leaves only the standard streams (on /dev/null) and the report descriptor open.
void DetachDescriptors(int readyFd) {
    int keep = readyFd;
    if (keep <= STDERR_FILENO) {
        keep = fcntl(readyFd, F_DUPFD, kReadyFd);
    }
    const int null = open("/dev/null", O_RDWR);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (null >= 0 && null != fd) {
            dup2(null, fd);
        }
    }
    if (keep != kReadyFd) {
        dup2(keep, kReadyFd);
    }
    if (close_range(kReadyFd + 1, ~0U, 0) != 0) {
        for (int fd = kReadyFd + 1; fd < 1024; ++fd) {
            close(fd);
        }
    }
}

// The background owner: a forked copy of the program, which must touch nothing of the
// program's (its X connection least of all) and end with _exit, never through exit handlers.
[[noreturn]] void ServeInBackground(const std::string& displayName, const std::string& text,
                                    int readyFd) {
    setsid();
    DetachDescriptors(readyFd);
    if (chdir("/") != 0) {
        _exit(1);
    }
    // Not the program it came from, whose command line it would show for as long as it runs.
    SetProcessTitle("tincturo clipboard keeper", "tincturo-keeper");
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
    }
    const bool kept = KeepClipboard(displayName, text, [] {
        const char ready = 'k';
        if (write(kReadyFd, &ready, 1) != 1) {
            _exit(1);
        }
        close(kReadyFd);
    });
    _exit(kept ? 0 : 1);
}

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Until `deadline`, or until done() holds, gives each event to `handle`. The events already read
// come first, each without a write or a read of its own; only when none is left are the answers
// sent and more read. `alsoWatch` (a descriptor, or -1) wakes the wait too, for done() to look.
// False when the deadline came first.
bool ServeUntil(Display* display, Clock::time_point deadline, int alsoWatch,
                const std::function<void(const XEvent&)>& handle,
                const std::function<bool()>& done) {
    for (;;) {
        while (!done() && Clock::now() < deadline && XQLength(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            handle(event);
        }
        if (done()) {
            return true;
        }
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        if (XEventsQueued(display, QueuedAfterFlush) > 0) {
            continue;
        }
        pollfd watch[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoWatch, POLLIN, 0}};
        poll(watch, alsoWatch >= 0 ? 2 : 1, static_cast<int>(left));
    }
}

// Starts the background owner and waits, a second at most, for its report that it owns
// CLIPBOARD. `handingOver`, when given, is our owner of the text until then: it answers
// requests meanwhile, and loses the selection to the keeper directly, never leaving it without
// an owner.
std::optional<std::string> StartKeeper(const std::string& displayName, const std::string& text,
                                       Display* display, ClipboardOwner* handingOver) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return SystemError("cannot start the clipboard keeper");
    }
    // Nothing buffered may be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        ServeInBackground(displayName, text, ready[1]);
    }
    close(ready[1]);
    if (pid < 0) {
        close(ready[0]);
        return SystemError("cannot start the clipboard keeper");
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(kBackgroundReadyMs);
    const auto hasReported = [&] {
        pollfd report{ready[0], POLLIN, 0};
        return poll(&report, 1, 0) > 0;
    };
    if (handingOver != nullptr) {
        ServeUntil(
            display, deadline, ready[0],
            [&](const XEvent& event) { handingOver->HandleEvent(event); }, hasReported);
    } else {
        pollfd report{ready[0], POLLIN, 0};
        while (!hasReported() && Clock::now() < deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            poll(&report, 1, static_cast<int>(std::max<long>(left, 0)));
        }
    }
    const bool reported = hasReported();
    char byte = 0;
    const bool kept = reported && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (kept) {
        return std::nullopt;
    }
    if (!reported) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    return std::string("the clipboard keeper could not take the clipboard");
}

// Offers the text to the clipboard manager (CLIPBOARD_MANAGER converted to SAVE_TARGETS) and
// waits for its answer until `deadline`, answering the manager's requests meanwhile with
// `owner`, which holds CLIPBOARD. True when the text no longer needs us: the manager (or a newer
// copy) took the clipboard.
bool HandToClipboardManager(Display* display, ClipboardOwner& owner, Clock::time_point deadline) {
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(display, manager) == None) {
        return false;
    }
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    const Atom property = XInternAtom(display, "_TINCTURO_SAVE_TARGETS", False);
    const long targets[] = {static_cast<long>(XInternAtom(display, "UTF8_STRING", False)),
                            static_cast<long>(XA_STRING)};
    const Window window = owner.Window();
    XChangeProperty(display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 2);
    XConvertSelection(display, manager, saveTargets, property, window, owner.TakenAt());
    bool saved = false;
    bool answered = false;
    // Whatever other clients do meanwhile, the wait ends at the deadline.
    ServeUntil(
        display, deadline, -1,
        [&](const XEvent& event) {
            if (owner.HandleEvent(event)) {
                return;
            }
            const XSelectionEvent& notify = event.xselection;
            if (event.type == SelectionNotify && notify.requestor == window &&
                notify.selection == manager && notify.target == saveTargets) {
                answered = true;
                saved = notify.property != None;
            }
        },
        [&] { return answered || !owner.Owned(); });
    if (!owner.Owned()) {
        return !owner.Gone();
    }
    // A manager that saved takes the selection over; until it has, the text stays ours to keep.
    return saved && !OwnsClipboard(display, window);
}

} // namespace

bool OwnsClipboard(XDisplay* display, XWindowId window) {
    return window != None &&
           XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == window;
}

std::optional<std::string> KeepClipboardInBackground(const std::string& displayName,
                                                     const std::string& text) {
    return StartKeeper(displayName, text, nullptr, nullptr);
}

std::optional<std::string> KeepClipboardAfterExit(XDisplay* display, const std::string& text) {
    // Requestors may be gone by the time we answer: expected, not worth a message.
    const ScopedXErrorRecording quiet(RecordXErrorQuietly);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHandOverMs);
    // Ours from the field's owner until the manager or the keeper takes it over, so CLIPBOARD
    // never goes without an owner: a bridge to another clipboard (XWayland's in wlroots) drops
    // the text at such a moment.
    ClipboardOwner owner(display, text);
    if (!owner.Take()) {
        return std::nullopt; // a newer copy has taken its place
    }
    if (HandToClipboardManager(display, owner, deadline)) {
        return std::nullopt;
    }
    // Destroyed by another client: nothing holds the selection for the keeper to take over.
    return StartKeeper(DisplayString(display), text, display, owner.Gone() ? nullptr : &owner);
}
