#pragma once

#include "app/ShowRequest.h"
#include "colour/PickedColorLine.h"

#include <cstdio>
#include <string>

// What the command line asks of the program. Read before the display is opened, so that
// --help and --version work without one and the pick starts fast.
enum class CommandAction {
    Run,    // the windows, shown as `show` says
    Pick,   // `tincturo --pick`, printing in `format`
    Refuse, // arguments we do not take: `error` says why, the exit status is 2
    ShowHelp,
    ShowVersion,
};

// The exit status for a command line we do not take, as for a pick that cannot be made.
inline constexpr int kRefusedExitStatus = 2;

struct CommandLine {
    CommandAction action = CommandAction::Run;
    // Used when action is Run.
    ShowRequest show = ShowRequest::Normal;
    // The X display to open, from -display; empty for the one DISPLAY names.
    std::string display;
    // Used when action is Pick.
    PickFormat format = PickFormat::Html;
    // Used when action is Pick: the printed line also goes to the clipboard.
    bool copy = false;
    // Set when action is Refuse, without the program's name.
    std::string error;
};

// The one place that knows the options:
//   -h, --help, --version   the first of them decides, whatever else is given
//   -iconic, -maximized     the launcher's show requests (also with two dashes); the later wins
//   -display NAME           the X display, also --display NAME and --display=NAME
//   --pick [--format html|delphi|rgb|all] [--copy]   the format also as --format=NAME, the
//                           last one counting; --pick takes -display, --format and --copy only,
//                           and --format and --copy only go with it
// Anything else is refused, an option as "unknown option '--bogus'".
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The lines starting "Usage: tincturo", one for each way of calling the program.
std::string SynopsisText();
// The synopsis, then every option explained.
std::string UsageText();
// "Tincturo " and the version, one line.
std::string VersionText();
// What standard error shows for a refused command line: the reason, named as ours, then the
// synopsis.
std::string RefusalText(const std::string& error);

// Prints the text that `action` asks for (none for the others) to `out` and returns the exit
// status: 0, or 1 with a message on standard error when the text could not be written.
int PrintRequestedText(CommandAction action, std::FILE* out);
