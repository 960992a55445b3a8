#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CommandCase {
    std::vector<const char*> arguments; // after the program name
    CommandAction action;
    ShowRequest show = ShowRequest::Normal;
    PickFormat format = PickFormat::Html;
    const char* error = "";
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "tincturo";
    for (const char* argument : c.arguments) {
        *out << " '" << argument << "'";
    }
}

class CommandLineTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTable, ReadsTheRequest) {
    std::vector<const char*> argv = {"tincturo"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    argv.push_back(nullptr); // as main() gets it
    const CommandLine command = ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
    EXPECT_EQ(command.action, GetParam().action);
    EXPECT_EQ(command.show, GetParam().show);
    EXPECT_EQ(command.format, GetParam().format);
    EXPECT_EQ(command.error, GetParam().error);
}

using enum CommandAction;

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        CommandCase{{}, Run}, CommandCase{{"-maximized"}, Run, ShowRequest::Maximized},
        CommandCase{{"-iconic", "stray", "--frobnicate"}, Run, ShowRequest::Minimized},
        CommandCase{{"--help"}, ShowHelp}, CommandCase{{"--version"}, ShowVersion},
        // The first of the two decides, wherever it stands, and over any pick argument.
        CommandCase{{"-iconic", "--version", "--help"}, ShowVersion, ShowRequest::Minimized},
        CommandCase{{"--help", "--version"}, ShowHelp},
        CommandCase{{"--pick", "--format", "hsl", "--help"}, ShowHelp},
        // Near misses are ignored like any other argument.
        CommandCase{{"-help", "--Help", "--version=1", "-v", "-h", ""}, Run},
        // The pick and its formats.
        CommandCase{{"--pick"}, Pick}, CommandCase{{"--pick", "--format", "html"}, Pick},
        CommandCase{{"--pick", "--format", "delphi"}, Pick, {}, PickFormat::Delphi},
        CommandCase{{"--pick", "--format", "rgb"}, Pick, {}, PickFormat::Rgb},
        CommandCase{{"--format", "all", "--pick"}, Pick, {}, PickFormat::All},
        CommandCase{{"--pick", "--format=rgb"}, Pick, {}, PickFormat::Rgb},
        CommandCase{{"--pick", "--format", "rgb", "--format", "all"}, Pick, {}, PickFormat::All},
        // Wrong pick arguments are refused with the reason.
        CommandCase{{"--pick", "--format"},
                    Refuse,
                    {},
                    {},
                    "--format needs a format: html, delphi, rgb or all"},
        CommandCase{{"--pick", "--format", "HTML"},
                    Refuse,
                    {},
                    {},
                    "unknown format \"HTML\"; the formats are html, delphi, rgb and all"},
        CommandCase{{"--pick", "--format="},
                    Refuse,
                    {},
                    {},
                    "unknown format \"\"; the formats are html, delphi, rgb and all"},
        CommandCase{{"--format", "rgb"}, Refuse, {}, PickFormat::Rgb, "--format goes with --pick"},
        CommandCase{{"--pick", "-iconic"},
                    Refuse,
                    ShowRequest::Minimized,
                    {},
                    "--pick takes only --format and --copy, not \"-iconic\""},
        CommandCase{{"--pick", "--formats=rgb"},
                    Refuse,
                    {},
                    {},
                    "--pick takes only --format and --copy, not \"--formats=rgb\""}));

struct CopyCase {
    std::vector<const char*> arguments;
    CommandAction action;
    bool copy;
    const char* error = "";
};

TEST(CommandLine, CopyGoesWithThePickWhereverItStands) {
    const CopyCase cases[] = {
        {{"--pick"}, CommandAction::Pick, false},
        {{"--pick", "--copy"}, CommandAction::Pick, true},
        {{"--copy", "--format", "rgb", "--pick"}, CommandAction::Pick, true},
        {{"--pick", "--copy", "--copy"}, CommandAction::Pick, true},
        {{"--copy"}, CommandAction::Refuse, true, "--copy goes with --pick"},
        {{"-iconic", "--copy"}, CommandAction::Refuse, true, "--copy goes with --pick"},
        // Only the exact spelling.
        {{"--pick", "--copy=yes"},
         CommandAction::Refuse,
         false,
         "--pick takes only --format and --copy, not \"--copy=yes\""},
        {{"--pick", "-copy"},
         CommandAction::Refuse,
         false,
         "--pick takes only --format and --copy, not \"-copy\""},
    };
    for (const CopyCase& c : cases) {
        std::vector<const char*> argv = {"tincturo"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back(nullptr);
        const CommandLine command =
            ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
        SCOPED_TRACE(testing::Message()
                     << c.arguments.size() << " arguments, first " << c.arguments.front());
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.copy, c.copy);
        EXPECT_EQ(command.error, c.error);
    }
}

TEST(CommandLine, OnlyArgumentsAfterTheProgramCount) {
    const char* named[] = {"--help", nullptr};
    EXPECT_EQ(ParseCommandLine(1, named).action, CommandAction::Run);
    const char* longer[] = {"tincturo", "-iconic", "--help", nullptr};
    EXPECT_EQ(ParseCommandLine(2, longer).action, CommandAction::Run);
    // A --format at the end of the count has no name after it, whatever follows in memory.
    const char* cut[] = {"tincturo", "--pick", "--format", "rgb", nullptr};
    EXPECT_EQ(ParseCommandLine(3, cut).action, CommandAction::Refuse);
    EXPECT_EQ(ParseCommandLine(0, nullptr).action, CommandAction::Run);
}

std::string Printed(CommandAction action, int* status) {
    std::FILE* out = std::tmpfile();
    if (out == nullptr) {
        ADD_FAILURE() << "no temporary file";
        return {};
    }
    *status = PrintRequestedText(action, out);
    std::rewind(out);
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(out);
    return text;
}

TEST(CommandLine, VersionPrintsTheProductAndItsVersion) {
    int status = -1;
    EXPECT_EQ(Printed(CommandAction::ShowVersion, &status), "Tincturo 2.0.0\n");
    EXPECT_EQ(status, 0);
}

TEST(CommandLine, HelpNamesEveryRequestAndOption) {
    int status = -1;
    const std::string help = Printed(CommandAction::ShowHelp, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(help.rfind("Usage: tincturo", 0), 0u) << help;
    for (const char* word : {"-iconic", "-maximized", "--pick", "--format FORMAT", "html", "delphi",
                             "rgb", "all", "--copy", "--help", "--version", "DISPLAY"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word << " is missing from:\n" << help;
    }
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
        end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text does not end with a newline";
        EXPECT_LE(end - start, 80u)
            << "too wide for a terminal: " << help.substr(start, end - start);
    }
}

TEST(CommandLine, OnlyHelpAndVersionPrint) {
    for (const CommandAction action :
         {CommandAction::Run, CommandAction::Pick, CommandAction::Refuse}) {
        int status = -1;
        EXPECT_EQ(Printed(action, &status), "");
        EXPECT_EQ(status, 0);
    }
}

TEST(CommandLine, AFullOutputIsAFailure) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(PrintRequestedText(CommandAction::ShowHelp, full), 1);
    std::fclose(full);
}

} // namespace
