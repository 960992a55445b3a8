#pragma once

#include "colour/PickedColorLine.h"

#include <string>

// The arguments of the command-line pick: `--pick [--format html|delphi|rgb|all]`, the format
// also as `--format=NAME`. Without --pick the arguments belong to the window (-iconic,
// -maximized) and are left alone.
struct PickCommandLine {
    bool requested = false;
    PickFormat format = PickFormat::Html;
    // Set when the pick arguments are wrong: say it on stderr and exit with status 2.
    std::string error;
};

PickCommandLine ParsePickCommandLine(int argc, const char* const* argv);
