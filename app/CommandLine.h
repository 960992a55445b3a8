#pragma once

#include "colour/PickedColorLine.h"
#include "desktop/ShowRequest.h"

#include <cstdio>
#include <string>

// What the command line asks of the program. Read before the display is opened, so that
// --help and --version work without one and the pick starts fast.
enum class CommandAction {
    Run,    // the windows, shown as `show` says
    Pick,   // `tincturo --pick`, printing in `format`
    Refuse, // wrong pick arguments: `error` says why, the exit status is 2
    ShowHelp,
    ShowVersion,
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // Used when action is Run.
    ShowRequest show = ShowRequest::Normal;
    // Used when action is Pick.
    PickFormat format = PickFormat::Html;
    // Used when action is Pick: the printed line also goes to the clipboard.
    bool copy = false;
    // Set when action is Refuse.
    std::string error;
};

// The one place that knows the options:
//   --help, --version   the first of them decides, whatever else is given
//   --pick [--format html|delphi|rgb|all] [--copy]   the format also as --format=NAME, the
//                       last one counting; --pick takes nothing else, and --format and --copy
//                       only go with it
//   -iconic, -maximized the launcher's show requests, as ParseShowRequest reads them
// Without --pick anything else is ignored.
CommandLine ParseCommandLine(int argc, const char* const* argv);

std::string UsageText();
// "Tincturo " and the version, one line.
std::string VersionText();

// Prints the text that `action` asks for (none for the others) to `out` and returns the exit
// status: 0, or 1 with a message on standard error when the text could not be written.
int PrintRequestedText(CommandAction action, std::FILE* out);
