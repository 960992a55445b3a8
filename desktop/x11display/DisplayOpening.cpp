#include "desktop/x11display/DisplayOpening.h"

#include "desktop/x11display/XErrorHandlers.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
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
    return "cannot open the X display " + name + ": " + cause;
}

// Why a display that XOpenDisplay refused could not be opened: no server listens at the
// address the name gives, or one does and turned us away. Looks at the address only.
std::string DisplayFailureReason(const std::string& name) {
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
    return Failure(name, "the X server refused the connection (not authorised; see XAUTHORITY "
                         "and xhost)");
}

} // namespace

DisplayOpening OpenDisplay(int lostDisplayStatus) {
    DisplayOpening opening;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        opening.reason = "cannot open an X display: DISPLAY is not set";
        opening.failure = "tincturo: " + opening.reason;
        return opening;
    }
    opening.name = name;
    InstallXErrorHandlers(lostDisplayStatus);
    opening.display = XOpenDisplay(name);
    if (opening.display == nullptr) {
        opening.reason = DisplayFailureReason(opening.name);
        opening.failure = "tincturo: " + opening.reason;
    }
    return opening;
}
