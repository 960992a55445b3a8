/*
 * Checks where the launcher socket is looked for. LauncherSocketPaths turns XDG_RUNTIME_DIR, HOME
 * and DISPLAY into an ordered list of candidate paths, and LauncherSocketExists reports whether
 * any of them exists. The environment comes from a lookup over a fixed map, so neither test reads
 * the real environment.
 */
#include "atspi/LauncherSocket.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The map is captured by value, so the lookup outlives its argument. A name that is absent reads
// as unset (nullopt), while an empty value stays an empty string.
EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    return [values](const char* name) -> std::optional<std::string> {
        auto it = values.find(name);
        if (it == values.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

// The display number is taken after the colon and before any dot: ":1" gives bus_1 and "host:12.0"
// gives bus_12, each before the plain bus. A DISPLAY with no number, or none at all, gives only
// the plain bus. An empty runtime folder falls back to HOME/.cache/at-spi with no display suffix,
// and with neither variable there are no paths.
TEST(LauncherSocket, PathsFollowTheRuntimeFolderAndTheDisplayNumber) {
    const struct {
        std::map<std::string, std::string> env;
        std::vector<std::string> paths;
    } cases[] = {
        {{{"XDG_RUNTIME_DIR", "/run/user/7"}, {"DISPLAY", ":1"}},
         {"/run/user/7/at-spi/bus_1", "/run/user/7/at-spi/bus"}},
        {{{"XDG_RUNTIME_DIR", "/r"}, {"DISPLAY", "host:12.0"}},
         {"/r/at-spi/bus_12", "/r/at-spi/bus"}},
        {{{"XDG_RUNTIME_DIR", "/r"}, {"DISPLAY", "weird"}}, {"/r/at-spi/bus"}},
        {{{"XDG_RUNTIME_DIR", "/r"}}, {"/r/at-spi/bus"}},
        {{{"HOME", "/home/u"}, {"DISPLAY", ":0"}}, {"/home/u/.cache/at-spi"}},
        {{{"XDG_RUNTIME_DIR", ""}, {"HOME", "/h"}}, {"/h/.cache/at-spi"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LauncherSocketPaths(Environment(c.env)), c.paths);
    }
}

TEST(LauncherSocket, FoundOnlyWhenOneOfThePathsExists) {
    // Named with the process id, so runs in parallel do not share the folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tincturo-launcher-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "at-spi");
    const auto env = Environment({{"XDG_RUNTIME_DIR", dir.string()}, {"DISPLAY", ":5"}});
    EXPECT_FALSE(LauncherSocketExists(env));
    // A directory at bus_5 is enough, so only the path's existence counts here.
    std::filesystem::create_directory(dir / "at-spi" / "bus_5");
    EXPECT_TRUE(LauncherSocketExists(env));
    std::filesystem::remove_all(dir);
}

} // namespace
