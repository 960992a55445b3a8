/*
 * Works out where the accessibility bus launcher's socket may be, from XDG_RUNTIME_DIR, DISPLAY
 * and HOME read through an injectable lookup, and reports whether any of those paths exists.
 * ProcessEnvironment is the lookup backed by the real process environment.
 */
#include "atspi/LauncherSocket.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// ":1", "host:1.0" -> "1": the launcher names its socket by the display number alone.
std::optional<std::string> DisplayNumber(const std::string& display) {
    // The last colon is used, so "host:1.0" gives "1.0", then "1" once the part after the dot is
    // cut. A display with no colon, or with an empty or non-digit number, gives nullopt.
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    std::string number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    return number;
}

} // namespace

std::vector<std::string> LauncherSocketPaths(const EnvironmentLookup& environment) {
    std::vector<std::string> paths;
    const std::optional<std::string> runtime = environment("XDG_RUNTIME_DIR");
    // An empty XDG_RUNTIME_DIR counts as unset. When it is set, HOME is never consulted and the
    // display-specific path comes first.
    if (runtime && !runtime->empty()) {
        if (const std::optional<std::string> display = environment("DISPLAY")) {
            if (const std::optional<std::string> number = DisplayNumber(*display)) {
                paths.push_back(*runtime + "/at-spi/bus_" + *number);
            }
        }
        paths.push_back(*runtime + "/at-spi/bus");
        return paths;
    }
    if (const std::optional<std::string> home = environment("HOME"); home && !home->empty()) {
        paths.push_back(*home + "/.cache/at-spi");
    }
    return paths;
}

bool LauncherSocketExists(const EnvironmentLookup& environment) {
    for (const std::string& path : LauncherSocketPaths(environment)) {
        struct stat info {};
        // A successful stat of any kind of file counts. An empty path list gives false.
        if (stat(path.c_str(), &info) == 0) {
            return true;
        }
    }
    return false;
}

std::optional<std::string> ProcessEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) {
        return std::nullopt;
    }
    return std::string(value);
}
