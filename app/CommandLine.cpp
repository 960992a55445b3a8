/*
 * Turns argv into a CommandLine and produces the texts the program prints. Parsing runs in two
 * passes. The first scans for help or version, which overrides everything else. The second goes
 * left to right, setting fields, consuming option values and refusing at the first argument it
 * does not take, then checks --pick against the options that need it. The text functions build on
 * SynopsisText, and PrintRequestedText writes only for the help and version actions.
 */
#include "app/CommandLine.h"

#include "services/ShownText.h"

#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kPick = "--pick";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kCopy = "--copy";

// Names match exactly and case matters: "HTML" or "" give nullopt, which the caller turns into a
// refusal.
std::optional<PickFormat> FormatNamed(std::string_view name) {
    if (name == "html") {
        return PickFormat::Html;
    }
    if (name == "delphi") {
        return PickFormat::Delphi;
    }
    if (name == "rgb") {
        return PickFormat::Rgb;
    }
    if (name == "all") {
        return PickFormat::All;
    }
    return std::nullopt;
}

// The arguments after the program's name, up to argc or the first null entry.
std::vector<std::string_view> Arguments(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    // With argc 4 and argv[2] null, only argv[1] is kept.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

// Runs over every argument before any other parsing, so "--bogus --help" still shows help, and
// "--version -h" shows the version.
std::optional<CommandAction> TextRequest(const std::vector<std::string_view>& arguments) {
    for (const std::string_view option : arguments) {
        if (option == "--help" || option == "-h") {
            return CommandAction::ShowHelp;
        }
        if (option == "--version") {
            return CommandAction::ShowVersion;
        }
    }
    return std::nullopt;
}

// An option that takes a value, as one of `spellings` followed by the value ("-display :1") or
// joined to it by "=" ("--display=:1").
struct OptionValue {
    bool given = false;   // arguments[at] is the option
    bool missing = false; // it came last, without its value
    std::string_view value;
};

// Reads the option at `at`, moving `at` past a separate value.
OptionValue ValueOf(std::initializer_list<std::string_view> spellings,
                    const std::vector<std::string_view>& arguments, std::size_t& at) {
    const std::string_view argument = arguments[at];
    for (const std::string_view spelling : spellings) {
        if (argument == spelling) {
            // A bare spelling as the last argument is reported missing, with an empty value.
            if (at + 1 >= arguments.size()) {
                return {true, true, {}};
            }
            // The next argument is taken whatever it is, so "-display --pick" names a display
            // "--pick". Advancing `at` makes the caller's loop skip that argument.
            return {true, false, arguments[++at]};
        }
        // The length check keeps the index in range and stops "--displayX" from matching;
        // "--display=:1" yields ":1".
        if (argument.size() > spelling.size() && argument.starts_with(spelling) &&
            argument[spelling.size()] == '=') {
            return {true, false, argument.substr(spelling.size() + 1)};
        }
    }
    // Not this option: `at` stays where it was.
    return {};
}

CommandLine Refused(std::string error) {
    CommandLine command;
    command.action = CommandAction::Refuse;
    command.error = std::move(error);
    return command;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    // A null argv parses as a plain run.
    if (argv == nullptr) {
        return command;
    }
    const std::vector<std::string_view> arguments = Arguments(argc, argv);
    if (const std::optional<CommandAction> text = TextRequest(arguments)) {
        command.action = *text;
        return command;
    }
    bool pick = false;
    bool formatGiven = false;
    std::string_view showOption;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view argument = arguments[at];
        if (argument == "-iconic" || argument == "--iconic") {
            command.show = ShowRequest::Minimized;
            // A later show request overwrites an earlier one. The spelling is kept so it can be
            // quoted if --pick is also given.
            showOption = argument;
        } else if (argument == "-maximized" || argument == "--maximized") {
            command.show = ShowRequest::Maximized;
            showOption = argument;
        } else if (argument == kPick) {
            pick = true;
        } else if (argument == kCopy) {
            command.copy = true;
        } else if (const OptionValue display = ValueOf({"-display", "--display"}, arguments, at);
                   display.given) {
            // Both a trailing -display and "--display=" arrive here with an empty value, so one
            // message covers them.
            if (display.value.empty()) {
                return Refused("-display needs the name of an X display, such as :0");
            }
            command.display = display.value;
        } else if (const OptionValue name = ValueOf({kFormat}, arguments, at); name.given) {
            // Only a trailing --format is missing; "--format=" counts as given with an empty value
            // and is refused below as an unknown format.
            if (name.missing) {
                return Refused("--format needs a format: html, delphi, rgb or all");
            }
            const std::optional<PickFormat> format = FormatNamed(name.value);
            if (!format) {
                return Refused("unknown format \"" + ShownText(name.value) +
                               "\"; the formats are html, delphi, rgb and all");
            }
            // Each --format overwrites the previous one, so the last counts.
            command.format = *format;
            formatGiven = true;
        } else if (argument.size() > 1 && argument.starts_with('-')) {
            return Refused("unknown option '" + ShownText(argument) + "'");
        } else {
            return Refused("unexpected argument '" + ShownText(argument) + "'");
        }
    }
    // These checks run after the whole line is read, so option order does not matter: "--format
    // rgb --pick" is accepted.
    if (formatGiven && !pick) {
        return Refused("--format goes with --pick");
    }
    if (command.copy && !pick) {
        return Refused("--copy goes with --pick");
    }
    if (pick && !showOption.empty()) {
        return Refused("--pick opens no window, so it takes no \"" + std::string(showOption) +
                       "\"");
    }
    if (pick) {
        command.action = CommandAction::Pick;
    }
    return command;
}

std::string SynopsisText() {
    return "Usage: tincturo [-display NAME] [-iconic | -maximized]\n"
           "       tincturo [-display NAME] --pick [--format FORMAT] [--copy]\n"
           "       tincturo -h | --help | --version\n";
}

std::string UsageText() {
    return SynopsisText() +
           "\n"
           "A small, fast colour picker for the X desktop: take the colour of any pixel on\n"
           "the screen, mix it with the red, green and blue sliders, and read its codes.\n"
           "\n"
           "Show requests, as a launcher passes them (also with two dashes):\n"
           "  -iconic            start minimised, without taking the focus\n"
           "  -maximized         start maximised, which shows the decorated panel\n"
           "\n"
           "Options:\n"
           "  -display NAME      the X display to use instead of DISPLAY; also\n"
           "                     --display NAME and --display=NAME\n"
           "  --pick             pick one screen pixel without opening the window: a\n"
           "                     crosshair and a magnifier; arrow keys move the pointer one\n"
           "                     pixel (with Shift ten), a left click or Return picks,\n"
           "                     Escape or a right click cancels; prints the colour and\n"
           "                     exits 0, exits 1 on a cancel, 2 when nothing can be picked\n"
           "  --format FORMAT    with --pick: html (#RRGGBB, the default), delphi (the\n"
           "                     colour constant), rgb (red green blue in decimal) or all\n"
           "                     (the three, tab separated); also --format=FORMAT\n"
           "  --copy             with --pick: also put the line on the clipboard, where it\n"
           "                     stays after the pick has ended\n"
           "  -h, --help         print this help and exit\n"
           "  --version          print the version and exit\n"
           "\n"
           "The windows and the pick use the X display named by DISPLAY; on a Wayland\n"
           "desktop the pick goes through the desktop's colour-picker portal.\n"
           "\n"
           "-h, --help and --version act whatever else is given, the first of them\n"
           "deciding; of -iconic and -maximized the later counts. Any other argument is\n"
           "refused with exit status 2.\n";
}

// TINCTURO_VERSION has to be defined when this file is compiled.
std::string VersionText() {
    return std::string("Tincturo ") + TINCTURO_VERSION + "\n";
}

std::string RefusalText(const std::string& error) {
    // The error comes first, then the synopsis, so the reason is the first line a user sees.
    return "tincturo: " + error + "\n" + SynopsisText();
}

int PrintRequestedText(CommandAction action, std::FILE* out) {
    std::string text;
    // Run, Pick and Refuse print nothing here and return 0.
    switch (action) {
    case CommandAction::ShowHelp:
        text = UsageText();
        break;
    case CommandAction::ShowVersion:
        text = VersionText();
        break;
    case CommandAction::Run:
    case CommandAction::Pick:
    case CommandAction::Refuse:
        return 0;
    }
    // A short write counts as failure. The flush makes a full output device or a closed pipe fail
    // here rather than go unnoticed at exit.
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!written || std::fflush(out) != 0) {
        std::fputs("tincturo: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}
