#include "desktop/selection/ClipboardKeeping.h"

#include "desktop/selection/ClipboardKeeper.h"
#include "desktop/selection/ClipboardOwner.h"
#include "desktop/selection/ProcessTitle.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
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

// Waits for the SAVE_TARGETS answer while answering the manager's requests for the text.
// True when the text no longer needs us: the manager (or a newer copy) took the clipboard.
bool HandToClipboardManager(Display* display, const std::string& text) {
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    if (XGetSelectionOwner(display, manager) == None) {
        return false;
    }
    ClipboardOwner owner(display, text);
    if (!owner.Take()) {
        return false;
    }
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    const Atom property = XInternAtom(display, "_TINCTURO_SAVE_TARGETS", False);
    const long targets[] = {static_cast<long>(XInternAtom(display, "UTF8_STRING", False)),
                            static_cast<long>(XA_STRING)};
    XChangeProperty(display, owner.Window(), property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(targets), 2);
    XConvertSelection(display, manager, saveTargets, property, owner.Window(), owner.TakenAt());
    XFlush(display);
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHandOverMs);
    bool saved = false;
    bool answered = false;
    while (!answered && owner.Owned()) {
        while (!answered && owner.Owned() && XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (owner.HandleEvent(event)) {
                continue;
            }
            const XSelectionEvent& notify = event.xselection;
            if (event.type == SelectionNotify && notify.requestor == owner.Window() &&
                notify.selection == manager && notify.target == saveTargets) {
                answered = true;
                saved = notify.property != None;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (answered || !owner.Owned() || left <= 0) {
            break;
        }
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, static_cast<int>(left));
    }
    if (!owner.Owned()) {
        return true;
    }
    // A manager that saved takes the selection over; until it has, the text stays ours to keep.
    return saved &&
           XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) != owner.Window();
}

} // namespace

bool OwnsClipboard(XDisplay* display, XWindowId window) {
    return window != None &&
           XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == window;
}

std::optional<std::string> KeepClipboardInBackground(const std::string& displayName,
                                                     const std::string& text) {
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
    pollfd wait{ready[0], POLLIN, 0};
    char byte = 0;
    int polled = 0;
    do {
        polled = poll(&wait, 1, kBackgroundReadyMs);
    } while (polled < 0 && errno == EINTR);
    const bool kept = polled > 0 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (kept) {
        return std::nullopt;
    }
    if (polled == 0) {
        kill(pid, SIGKILL);
    }
    waitpid(pid, nullptr, 0);
    return std::string("the clipboard keeper could not take the clipboard");
}

std::optional<std::string> KeepClipboardAfterExit(XDisplay* display, const std::string& text) {
    // Requestors may be gone by the time we answer: expected, not worth a message.
    const ScopedXErrorRecording quiet(RecordXErrorQuietly);
    if (HandToClipboardManager(display, text)) {
        return std::nullopt;
    }
    return KeepClipboardInBackground(DisplayString(display), text);
}
