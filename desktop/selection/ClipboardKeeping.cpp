#include "desktop/selection/ClipboardKeeping.h"

#include "desktop/selection/ClipboardKeeper.h"
#include "services/BackgroundProcess.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a loaded machine to connect and take the selection; reached only on failure.
constexpr int kBackgroundReadyMs = 1000;

// The background owner: a forked copy of the program, which must touch nothing of the
// program's (its X connection least of all) and end with _exit, never through exit handlers.
[[noreturn]] void ServeInBackground(const std::string& displayName, const std::string& text,
                                    int readyFd) {
    DetachIntoBackground(readyFd, "tincturo clipboard keeper", "tincturo-keeper");
    const std::unique_ptr<ClipboardKeeper> owner = ClipboardKeeper::Connect(displayName, text);
    if (!owner || !owner->Take()) {
        _exit(1);
    }
    const char ready = 'k';
    if (write(kBackgroundReportFd, &ready, 1) != 1) {
        _exit(1);
    }
    close(kBackgroundReportFd);
    owner->Serve();
    _exit(0);
}

std::string SystemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Starts the background owner and waits, a second at most, for its report that it owns
// CLIPBOARD. `handingOver`, when given, holds the selection until then: it answers requests
// meanwhile, and loses the selection to the keeper directly, never leaving it without an owner.
std::optional<std::string> StartKeeper(const std::string& displayName, const std::string& text,
                                       ClipboardKeeper* handingOver) {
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
    pollfd report{ready[0], POLLIN, 0};
    if (handingOver != nullptr) {
        handingOver->ServeUntil(deadline, ready[0]);
    } else {
        while (poll(&report, 1, 0) == 0 && Clock::now() < deadline) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            poll(&report, 1, static_cast<int>(std::max<long>(left, 0)));
        }
    }
    const bool reported = poll(&report, 1, 0) > 0;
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

} // namespace

bool OwnsClipboard(XDisplay* display, XWindowId window) {
    return window != None &&
           XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False)) == window;
}

std::optional<std::string> KeepClipboardInBackground(const std::string& displayName,
                                                     const std::string& text) {
    return StartKeeper(displayName, text, nullptr);
}

std::optional<std::string> KeepClipboardAfterExit(XDisplay* display, const std::string& text) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(kHandOverMs);
    const std::string name = DisplayString(display);
    // Ours from the field's owner until the manager or the keeper takes it over, so CLIPBOARD
    // never goes without an owner: a bridge to another clipboard (XWayland's in wlroots) drops
    // the text at such a moment. On a connection of its own, which reads no more than it answers.
    const std::unique_ptr<ClipboardKeeper> owner = ClipboardKeeper::Connect(name, text);
    if (!owner) {
        return KeepClipboardInBackground(name, text);
    }
    if (!owner->Take()) {
        return std::nullopt; // a newer copy has taken its place
    }
    if (owner->HandToManager(deadline)) {
        return std::nullopt;
    }
    // Destroyed by another client: nothing holds the selection for the keeper to take over.
    return StartKeeper(name, text, owner->Gone() ? nullptr : owner.get());
}
