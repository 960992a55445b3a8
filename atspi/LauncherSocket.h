#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the accessibility bus launcher leaves its socket when it runs: checked with one stat
// before anything else, so that a desktop without it costs nothing more.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

// The paths to look at, in order: $XDG_RUNTIME_DIR/at-spi/bus_<display number> and
// $XDG_RUNTIME_DIR/at-spi/bus, or ~/.cache/at-spi when XDG_RUNTIME_DIR is unset.
std::vector<std::string> LauncherSocketPaths(const EnvironmentLookup& environment);

// True when one of those paths exists.
bool LauncherSocketExists(const EnvironmentLookup& environment);

// The process environment.
std::optional<std::string> ProcessEnvironment(const char* name);
