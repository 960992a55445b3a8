#pragma once

#include "desktop/ShowRequest.h"

#include <cstdio>
#include <string>

// What the command line asks of the program. Read before the display is opened, so that
// --help and --version work without one.
enum class CommandAction { Run, ShowHelp, ShowVersion };

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // Used when action is Run.
    ShowRequest show = ShowRequest::Normal;
};

// The first of --help and --version decides; the launcher's show requests (-iconic, -maximized)
// are read as ParseShowRequest reads them; anything else is ignored.
CommandLine ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();
// "Tincturo " and the version, one line.
std::string VersionText();

// Prints the text that `action` asks for (none for Run) to `out` and returns the exit status:
// 0, or 1 with a message on standard error when the text could not be written.
int PrintRequestedText(CommandAction action, std::FILE* out);
