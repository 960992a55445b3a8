#include "desktop/x11display/DisplayOpening.h"

#include "desktop/x11display/XErrorHandlers.h"

#include "services/ShownText.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <mutex>
#include <netdb.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

bool ConnectsToUnixSocket(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (path.size() + offset >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

bool ConnectsToTcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool connected = false;
    for (addrinfo* at = found; at != nullptr && !connected; at = at->ai_next) {
        const int fd = socket(at->ai_family, at->ai_socktype | SOCK_CLOEXEC, at->ai_protocol);
        if (fd < 0) {
            continue;
        }
        connected = connect(fd, at->ai_addr, at->ai_addrlen) == 0;
        close(fd);
    }
    freeaddrinfo(found);
    return connected;
}

std::string Failure(const std::string& name, const std::string& cause) {
    return "cannot open the X display " + ShownText(name) + ": " + cause;
}

// How long the X server may take to answer a new connection before we give up on it: a server
// that takes the connection and never answers would hold XOpenDisplay for ever.
constexpr int kSetUpSeconds = 5;

// What Xlib writes to standard error while it opens a display (a refusing server's reason, raw,
// escape sequences and all), caught in a memory file instead, to be shown escaped or not at all.
class StderrCapture {
  public:
    StderrCapture() {
        file_ = memfd_create("tincturo-xlib-said", MFD_CLOEXEC);
        saved_ = file_ >= 0 ? fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(file_, STDERR_FILENO);
        }
    }
    ~StderrCapture() {
        Restore();
        if (file_ >= 0) {
            close(file_);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // The real standard error, while the capture lasts.
    int Original() const { return saved_ >= 0 ? saved_ : STDERR_FILENO; }

    // Ends the capture; what was written meanwhile, its line breaks as "; ".
    std::string Finish() {
        Restore();
        std::string said;
        if (file_ < 0 || lseek(file_, 0, SEEK_SET) != 0) {
            return said;
        }
        char buffer[1024];
        for (ssize_t got; (got = read(file_, buffer, sizeof buffer)) > 0 && said.size() < 4096;) {
            said.append(buffer, static_cast<std::size_t>(got));
        }
        while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back()))) {
            said.pop_back();
        }
        for (std::size_t at; (at = said.find_first_of("\r\n")) != std::string::npos;) {
            const std::size_t next = said.find_first_not_of("\r\n", at);
            said.replace(at, next - at, "; ");
        }
        return said;
    }

  private:
    void Restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    int file_ = -1;
    int saved_ = -1;
};

// While alive, gives the connection kSetUpSeconds: past them it writes `message` to `fd` and
// ends the process with `status`, since XOpenDisplay cannot be interrupted. No round trip of
// its own, so a start pays nothing for it; the thread ends with the object.
class SetUpWatch {
  public:
    SetUpWatch(std::string message, int status, int fd)
        : thread_([this, message = std::move(message), status, fd] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!ended_.wait_for(lock, std::chrono::seconds(kSetUpSeconds),
                                   [this] { return done_; })) {
                  [[maybe_unused]] const ssize_t written =
                      write(fd, message.data(), message.size());
                  _exit(status);
              }
          }) {}
    ~SetUpWatch() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    SetUpWatch(const SetUpWatch&) = delete;
    SetUpWatch& operator=(const SetUpWatch&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

// XOpenDisplay, given up after kSetUpSeconds with a message and `status`; what Xlib said on
// standard error meanwhile in *said.
Display* OpenWatched(const std::string& name, int status, std::string* said) {
    StderrCapture capture;
    Display* display = nullptr;
    {
        const SetUpWatch watch("tincturo: " +
                                   Failure(name, "the X server there does not answer (it took "
                                                 "the connection and said nothing for " +
                                                     std::to_string(kSetUpSeconds) + " s)") +
                                   "\n",
                               status, capture.Original());
        display = XOpenDisplay(name.c_str());
    }
    *said = capture.Finish();
    return display;
}

bool Mentions(const std::string& text, std::initializer_list<const char*> words) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::any_of(words.begin(), words.end(),
                       [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// Why the server turned us away, from what it said (Xlib's line, caught).
std::string RefusalCause(const std::string& said) {
    if (said.empty()) {
        return "the X server refused the connection (not authorised; see XAUTHORITY and xhost)";
    }
    const std::string quoted = "it said \"" + ShownText(said, 120) + "\"";
    if (Mentions(said, {"maximum number of clients"})) {
        return "the X server there is full: it serves as many clients as it can (" + quoted + ")";
    }
    if (Mentions(said, {"authoriz", "authoris", "protocol specified", "cookie"})) {
        return "the X server refused the connection (not authorised; see XAUTHORITY and xhost): " +
               quoted;
    }
    return "the X server refused the connection: " + quoted;
}

// Why a display that XOpenDisplay refused could not be opened: no server listens at the
// address the name gives, a screen it names is not there, or the server turned us away.
std::string DisplayFailureReason(const std::string& name, const std::string& said, int status) {
    // [protocol/][host]:display[.screen]
    std::string rest = name;
    if (const auto slash = rest.find('/'); slash != std::string::npos) {
        rest = rest.substr(slash + 1);
    }
    const auto colon = rest.rfind(':');
    const std::string host = colon == std::string::npos ? "" : rest.substr(0, colon);
    const std::string number = colon == std::string::npos ? "" : rest.substr(colon + 1);
    char* end = nullptr;
    const long display = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || end == number.c_str() || (*end != '\0' && *end != '.') || display < 0 ||
        display > 60000) {
        return Failure(name, "that is not a display name (it looks like :0)");
    }
    bool listening = false;
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
        listening = ConnectsToUnixSocket(path, true) || ConnectsToUnixSocket(path, false);
    } else {
        listening = ConnectsToTcp(host, 6000 + static_cast<int>(display));
    }
    if (!listening) {
        return Failure(name, "no X server is running there");
    }
    // Xlib refuses a screen the server lacks without a word: the display without it tells.
    if (*end == '.') {
        const long screen = std::strtol(end + 1, nullptr, 10);
        const std::string withoutScreen = name.substr(0, name.size() - std::strlen(end));
        std::string ignored;
        if (Display* opened = OpenWatched(withoutScreen, status, &ignored)) {
            const int screens = ScreenCount(opened);
            XCloseDisplay(opened);
            if (screen >= screens) {
                return Failure(name, "the X server there has no screen " + std::to_string(screen) +
                                         (screens == 1 ? " (its only screen is 0)"
                                                       : " (its screens are 0 to " +
                                                             std::to_string(screens - 1) + ")"));
            }
        }
    }
    return Failure(name, RefusalCause(said));
}

} // namespace

DisplayOpening OpenDisplay(int lostDisplayStatus) {
    DisplayOpening opening;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        opening.reason = "cannot open an X display: DISPLAY is not set";
        // The usual cause there: a Wayland desktop that runs no XWayland.
        if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland != nullptr && *wayland) {
            opening.reason += " (this Wayland desktop runs no XWayland, which the window needs)";
        }
        opening.failure = "tincturo: " + opening.reason;
        return opening;
    }
    opening.name = name;
    InstallXErrorHandlers(lostDisplayStatus);
    std::string said;
    opening.display = OpenWatched(opening.name, lostDisplayStatus, &said);
    if (opening.display == nullptr) {
        opening.reason = DisplayFailureReason(opening.name, said, lostDisplayStatus);
        opening.failure = "tincturo: " + opening.reason;
    } else if (!said.empty()) {
        // Opened all the same: whatever Xlib had to say goes on, but escaped.
        std::fprintf(stderr, "tincturo: Xlib said: %s\n", ShownText(said, 400).c_str());
    }
    return opening;
}
