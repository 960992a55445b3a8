#include "app/CommandLine.h"

#include <string_view>

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine command;
    command.show = ParseShowRequest(argc, argv);
    if (argv == nullptr)
        return command;
    for (int i = 1; i < argc && command.action == CommandAction::Run; ++i) {
        if (argv[i] == nullptr)
            continue;
        const std::string_view option = argv[i];
        if (option == "--help")
            command.action = CommandAction::ShowHelp;
        else if (option == "--version")
            command.action = CommandAction::ShowVersion;
    }
    return command;
}

std::string UsageText() {
    return "Usage: tincturo [-iconic | -maximized]\n"
           "       tincturo --help | --version\n"
           "\n"
           "A small, fast colour picker for the X desktop: take the colour of any pixel on\n"
           "the screen, mix it with the red, green and blue sliders, and read its codes.\n"
           "\n"
           "Show requests, as a launcher passes them:\n"
           "  -iconic      start minimised, without taking the focus\n"
           "  -maximized   start maximised\n"
           "\n"
           "Options:\n"
           "  --help       print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "The windows open on the X display named by DISPLAY. Other arguments are ignored.\n";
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
        return 0;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (!written || std::fflush(out) != 0) {
        std::fputs("tincturo: cannot write to standard output\n", stderr);
        return 1;
    }
    return 0;
}
