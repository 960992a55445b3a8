#include "app/CommandLine.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kPick = "--pick";
constexpr std::string_view kFormat = "--format";
constexpr std::string_view kCopy = "--copy";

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

std::string_view ArgumentAt(const char* const* argv, int i) {
    return argv[i] != nullptr ? argv[i] : "";
}

std::optional<CommandAction> TextRequest(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = ArgumentAt(argv, i);
        if (option == "--help") {
            return CommandAction::ShowHelp;
        }
        if (option == "--version") {
            return CommandAction::ShowVersion;
        }
    }
    return std::nullopt;
}

// Reads --pick and --format into `command`: Pick when asked for and well formed, Refuse when the
// pick's arguments are wrong, Run when there is no pick at all.
void ReadPick(int argc, const char* const* argv, CommandLine& command) {
    bool requested = false;
    bool formatGiven = false;
    std::string stray;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = ArgumentAt(argv, i);
        if (argument == kPick) {
            requested = true;
            continue;
        }
        if (argument == kCopy) {
            command.copy = true;
            continue;
        }
        std::optional<std::string_view> name;
        if (argument == kFormat) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                command.error = "--format needs a format: html, delphi, rgb or all";
                break;
            }
            name = argv[++i];
        } else if (argument.starts_with(kFormat) && argument[kFormat.size()] == '=') {
            name = argument.substr(kFormat.size() + 1);
        }
        if (name) {
            const std::optional<PickFormat> format = FormatNamed(*name);
            if (!format) {
                command.error = "unknown format \"" + std::string(*name) +
                                "\"; the formats are html, delphi, rgb and all";
                break;
            }
            command.format = *format;
            formatGiven = true;
        } else if (stray.empty()) {
            stray = argument;
        }
    }
    if (command.error.empty()) {
        if (formatGiven && !requested) {
            command.error = "--format goes with --pick";
        } else if (command.copy && !requested) {
            command.error = "--copy goes with --pick";
        } else if (requested && !stray.empty()) {
            command.error = "--pick takes only --format and --copy, not \"" + stray + "\"";
        }
    }
    if (!command.error.empty()) {
        command.action = CommandAction::Refuse;
    } else if (requested) {
        command.action = CommandAction::Pick;
    }
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    if (argv == nullptr) {
        return command;
    }
    command.show = ParseShowRequest(argc, argv);
    if (const std::optional<CommandAction> text = TextRequest(argc, argv)) {
        command.action = *text;
        return command;
    }
    ReadPick(argc, argv, command);
    return command;
}

std::string UsageText() {
    return "Usage: tincturo [-iconic | -maximized]\n"
           "       tincturo --pick [--format FORMAT] [--copy]\n"
           "       tincturo --help | --version\n"
           "\n"
           "A small, fast colour picker for the X desktop: take the colour of any pixel on\n"
           "the screen, mix it with the red, green and blue sliders, and read its codes.\n"
           "\n"
           "Show requests, as a launcher passes them:\n"
           "  -iconic            start minimised, without taking the focus\n"
           "  -maximized         start maximised\n"
           "\n"
           "Options:\n"
           "  --pick             pick one screen pixel without opening the window: a\n"
           "                     crosshair and a magnifier; arrow keys move the pointer one\n"
           "                     pixel (with Shift ten), a left click or Return picks,\n"
           "                     Escape or a right click cancels; prints the colour and\n"
           "                     exits 0, exits 1 on a cancel, 2 when nothing can be picked\n"
           "  --format FORMAT    with --pick: html (#RRGGBB, the default), delphi (the\n"
           "                     colour constant), rgb (red green blue in decimal) or all\n"
           "                     (the three, tab separated)\n"
           "  --copy             with --pick: also put the line on the clipboard, where it\n"
           "                     stays after the pick has ended\n"
           "  --help             print this help and exit\n"
           "  --version          print the version and exit\n"
           "\n"
           "The windows and the pick use the X display named by DISPLAY; on a Wayland\n"
           "desktop the pick goes through the desktop's colour-picker portal. Without\n"
           "--pick, other arguments are ignored.\n";
}

std::string VersionText() {
    return std::string("Tincturo ") + TINCTURO_VERSION + "\n";
}

int PrintRequestedText(CommandAction action, std::FILE* out) {
    std::string text;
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
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!written || std::fflush(out) != 0) {
        std::fputs("tincturo: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}
