#include "desktop/selection/ClipboardKeeping.h"

#include "desktop/selection/ClipboardKeeper.h"
#include "services/BackgroundProcess.h"

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Long enough for a loaded machine to start the keeper, connect and take the selection; reached
// only on failure.
constexpr int kBackgroundReadyMs = 1000;

// Where the keeper may be, in order: installed (its place relative to the program's folder,
// set by the build), then beside the program, as in the build tree.
std::vector<std::string> KeeperPaths() {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    const std::string path(self, static_cast<std::size_t>(length));
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    return {folder + TINCTURO_KEEPER_FROM_BINDIR, folder + "tincturo-keeper"};
}

// The environment the keeper starts with: ours, with the display named.
std::vector<std::string> KeeperEnvironment(const std::string& displayName) {
    std::vector<std::string> environment;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (displayName.empty() || std::strncmp(*entry, "DISPLAY=", 8) != 0) {
            environment.emplace_back(*entry);
        }
    }
    if (!displayName.empty()) {
        environment.push_back("DISPLAY=" + displayName);
    }
    return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The text for the keeper, in a descriptor of its own; -1 when none can be made.
int TextDescriptor(const std::string& text) {
    const int fd = memfd_create("tincturo-clipboard", MFD_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const std::size_t size = Utf8PrefixLength(text, kMaxFieldBytes);
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = write(fd, text.data() + written, size - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<std::size_t>(n);
    }
    return fd;
}

// The background owner, in the forked child: detached, then the keeper program, which maps only
// what it needs. Should it be missing, the forked copy of the program serves instead, which
// must touch nothing of the program's (its X connection least of all) and end with _exit,
// never through exit handlers.
[[noreturn]] void ServeInBackground(const std::string& displayName, const std::string& text,
                                    int readyFd, int textFd, char* const* keeperPaths,
                                    char* const* environment) {
    // Named in ps for what it is, not for the program it came from, and so is the keeper it
    // starts.
    DetachIntoBackground(readyFd, textFd, "tincturo clipboard keeper", "tincturo-keeper");
    if (textFd >= 0) {
        char title[] = "tincturo clipboard keeper";
        char* const arguments[] = {title, nullptr};
        for (char* const* path = keeperPaths; *path != nullptr; ++path) {
            execve(*path, arguments, environment);
        }
        close(kBackgroundDataFd);
    }
    ClipboardKeeper owner;
    if (!owner.Connect(displayName.c_str(), text) || !owner.Take()) {
        _exit(1);
    }
    const char ready = 'k';
    if (write(kBackgroundReportFd, &ready, 1) != 1) {
        _exit(1);
    }
    close(kBackgroundReportFd);
    owner.Serve();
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
    // Everything the child needs is made before the fork: it only detaches and execs.
    std::vector<std::string> paths = KeeperPaths();
    std::vector<char*> pathPointers = Pointers(paths);
    std::vector<std::string> environment = KeeperEnvironment(displayName);
    std::vector<char*> environmentPointers = Pointers(environment);
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        return SystemError("cannot start the clipboard keeper");
    }
    const int textFd = TextDescriptor(text);
    // Nothing buffered may be written twice.
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        ServeInBackground(displayName, text, ready[1], textFd, pathPointers.data(),
                          environmentPointers.data());
    }
    close(ready[1]);
    if (textFd >= 0) {
        close(textFd);
    }
    if (pid < 0) {
        close(ready[0]);
        return SystemError("cannot start the clipboard keeper");
    }
    const long long deadline = ClipboardKeeper::NowMs() + kBackgroundReadyMs;
    pollfd report{ready[0], POLLIN, 0};
    if (handingOver != nullptr) {
        handingOver->ServeUntil(deadline, ready[0]);
    } else {
        while (poll(&report, 1, 0) == 0) {
            const long long left = deadline - ClipboardKeeper::NowMs();
            if (left <= 0) {
                break;
            }
            poll(&report, 1, static_cast<int>(left));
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
    // The windows' last requests (their closing) go out before the hand-over waits.
    XFlush(display);
    const long long deadline = ClipboardKeeper::NowMs() + kHandOverMs;
    const std::string name = DisplayString(display);
    // Ours from the field's owner until the manager or the keeper takes it over, so CLIPBOARD
    // never goes without an owner: a bridge to another clipboard (XWayland's in wlroots) drops
    // the text at such a moment. On a connection of its own, which reads no more than it answers.
    const auto owner = std::make_unique<ClipboardKeeper>();
    if (!owner->Connect(name.c_str(), text)) {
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
