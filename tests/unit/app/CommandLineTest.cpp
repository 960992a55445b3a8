/*
 * Unit tests for ParseCommandLine and the text helpers around it. Each table case builds an argv
 * as main would receive it, parses it and compares the action and the error text. Unless the
 * request is refused, it also compares the show request, the pick format and the display name.
 * Separate tests cover --copy, how refused arguments are echoed and cut, how argc and a null entry
 * bound the list, and what PrintRequestedText writes and returns for each action, including on a
 * full device.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Members are filled in order, so a case that checks the display must spell out the show request,
// the format and the error before it.
struct CommandCase {
    std::vector<const char*> arguments; // after the program name
    CommandAction action;
    ShowRequest show = ShowRequest::Normal;
    PickFormat format = PickFormat::Html;
    // An empty error means the arguments are accepted; a refusal's message is compared byte for
    // byte.
    const char* error = "";
    const char* display = "";
};

// gtest calls this to name a failing parameter; each argument is quoted so an empty or spaced one
// stays visible.
void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << "tincturo";
    for (const char* argument : c.arguments) {
        *out << " '" << argument << "'";
    }
}

// argc counts the program name but not the trailing null: for {"-iconic"} argv is {"tincturo",
// "-iconic", nullptr} and argc is 2.
CommandLine Parsed(const std::vector<const char*>& arguments) {
    std::vector<const char*> argv = {"tincturo"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    argv.push_back(nullptr); // as main() gets it
    return ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

class CommandLineTable : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandLineTable, ReadsTheRequest) {
    const CommandLine command = Parsed(GetParam().arguments);
    EXPECT_EQ(command.action, GetParam().action);
    EXPECT_EQ(command.error, GetParam().error);
    // Show, format and display are only compared when the line is not refused, so refusal cases
    // leave them at whatever the parser set.
    if (command.action != CommandAction::Refuse) {
        EXPECT_EQ(command.show, GetParam().show);
        EXPECT_EQ(command.format, GetParam().format);
        EXPECT_EQ(command.display, GetParam().display);
    }
}

using enum CommandAction;
using enum ShowRequest;

// One dash and two are accepted alike, and no argument at all leaves the window Normal.
INSTANTIATE_TEST_SUITE_P(
    ShowRequests, CommandLineTable,
    ::testing::Values(CommandCase{{}, Run}, CommandCase{{"-iconic"}, Run, Minimized},
                      CommandCase{{"--iconic"}, Run, Minimized},
                      CommandCase{{"-maximized"}, Run, Maximized},
                      CommandCase{{"--maximized"}, Run, Maximized},
                      // The later one wins.
                      CommandCase{{"-iconic", "-maximized"}, Run, Maximized},
                      CommandCase{{"--maximized", "-iconic"}, Run, Minimized}));

// The name may follow as its own argument or after '=', with one dash or two. A missing or empty
// name is refused with one message, also when -display comes last after another option.
INSTANTIATE_TEST_SUITE_P(
    Displays, CommandLineTable,
    ::testing::Values(
        CommandCase{{"-display", ":1"}, Run, {}, {}, "", ":1"},
        CommandCase{{"--display", "host:2.0"}, Run, {}, {}, "", "host:2.0"},
        CommandCase{{"--display=:3", "-maximized"}, Run, Maximized, {}, "", ":3"},
        CommandCase{{"-display=:4"}, Run, {}, {}, "", ":4"},
        // The last one counts; a value that looks like an option is still the display's.
        CommandCase{{"-display", ":1", "--display=:5"}, Run, {}, {}, "", ":5"},
        CommandCase{{"-display", "-iconic"}, Run, {}, {}, "", "-iconic"},
        CommandCase{{"-display", ":1", "--pick"}, Pick, {}, {}, "", ":1"},
        CommandCase{
            {"-display"}, Refuse, {}, {}, "-display needs the name of an X display, such as :0"},
        CommandCase{
            {"--display="}, Refuse, {}, {}, "-display needs the name of an X display, such as :0"},
        CommandCase{{"-iconic", "--display"},
                    Refuse,
                    {},
                    {},
                    "-display needs the name of an X display, such as :0"}));

// Even --bogus ahead of -h yields ShowHelp with no error, so an unknown option does not stop the
// search for these two.
INSTANTIATE_TEST_SUITE_P(
    TextRequests, CommandLineTable,
    ::testing::Values(CommandCase{{"--help"}, ShowHelp}, CommandCase{{"-h"}, ShowHelp},
                      CommandCase{{"--version"}, ShowVersion},
                      // The first of them decides, wherever it stands, over anything else.
                      CommandCase{{"-iconic", "--version", "--help"}, ShowVersion},
                      CommandCase{{"--help", "--version"}, ShowHelp},
                      CommandCase{{"--bogus", "-h"}, ShowHelp},
                      CommandCase{{"--pick", "--format", "hsl", "--help"}, ShowHelp}));

// Format names are matched in lower case only, the last --format wins, and --format may come
// before --pick. An empty --format= counts as an unknown format, not a missing one. Window options
// are refused alongside --pick in either order.
INSTANTIATE_TEST_SUITE_P(
    Picks, CommandLineTable,
    ::testing::Values(
        CommandCase{{"--pick"}, Pick}, CommandCase{{"--pick", "--format", "html"}, Pick},
        CommandCase{{"--pick", "--format", "delphi"}, Pick, {}, PickFormat::Delphi},
        CommandCase{{"--pick", "--format", "rgb"}, Pick, {}, PickFormat::Rgb},
        CommandCase{{"--format", "all", "--pick"}, Pick, {}, PickFormat::All},
        CommandCase{{"--pick", "--format=rgb"}, Pick, {}, PickFormat::Rgb},
        CommandCase{{"--pick", "--format", "rgb", "--format", "all"}, Pick, {}, PickFormat::All},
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
        CommandCase{{"--format", "rgb"}, Refuse, {}, {}, "--format goes with --pick"},
        CommandCase{{"--pick", "-iconic"},
                    Refuse,
                    {},
                    {},
                    "--pick opens no window, so it takes no \"-iconic\""},
        CommandCase{{"--maximized", "--pick"},
                    Refuse,
                    {},
                    {},
                    "--pick opens no window, so it takes no \"--maximized\""}));

// Everything else is refused, naming the first argument we do not take.
INSTANTIATE_TEST_SUITE_P(
    Unknown, CommandLineTable,
    ::testing::Values(
        CommandCase{{"--bogus"}, Refuse, {}, {}, "unknown option '--bogus'"},
        CommandCase{
            {"-maximized", "--frobnicate", "-x"}, Refuse, {}, {}, "unknown option '--frobnicate'"},
        CommandCase{{"-help"}, Refuse, {}, {}, "unknown option '-help'"},
        CommandCase{{"--Help"}, Refuse, {}, {}, "unknown option '--Help'"},
        CommandCase{{"--version=1"}, Refuse, {}, {}, "unknown option '--version=1'"},
        CommandCase{{"-Iconic"}, Refuse, {}, {}, "unknown option '-Iconic'"},
        CommandCase{{"-iconic=1"}, Refuse, {}, {}, "unknown option '-iconic=1'"},
        CommandCase{{"-max"}, Refuse, {}, {}, "unknown option '-max'"},
        CommandCase{{"-displayx", ":1"}, Refuse, {}, {}, "unknown option '-displayx'"},
        CommandCase{{"-format", "rgb", "--pick"}, Refuse, {}, {}, "unknown option '-format'"},
        CommandCase{{"--pick", "--formats=rgb"}, Refuse, {}, {}, "unknown option '--formats=rgb'"},
        CommandCase{{"-geometry", "-maximized"}, Refuse, {}, {}, "unknown option '-geometry'"},
        CommandCase{{"file.txt"}, Refuse, {}, {}, "unexpected argument 'file.txt'"},
        CommandCase{{"-iconic", "-"}, Refuse, {}, {}, "unexpected argument '-'"},
        CommandCase{{""}, Refuse, {}, {}, "unexpected argument ''"}));

struct CopyCase {
    std::vector<const char*> arguments;
    CommandAction action;
    // The copy flag the parse must give; every refused case expects it false.
    bool copy;
    const char* error = "";
};

TEST(CommandLine, CopyGoesWithThePickWhereverItStands) {
    const CopyCase cases[] = {
        {{"--pick"}, CommandAction::Pick, false},
        {{"--pick", "--copy"}, CommandAction::Pick, true},
        {{"--copy", "--format", "rgb", "--pick"}, CommandAction::Pick, true},
        {{"--pick", "--copy", "--copy"}, CommandAction::Pick, true},
        {{"--copy"}, CommandAction::Refuse, false, "--copy goes with --pick"},
        {{"-iconic", "--copy"}, CommandAction::Refuse, false, "--copy goes with --pick"},
        // Only the exact spelling.
        {{"--pick", "--copy=yes"}, CommandAction::Refuse, false, "unknown option '--copy=yes'"},
        {{"--pick", "-copy"}, CommandAction::Refuse, false, "unknown option '-copy'"},
    };
    for (const CopyCase& c : cases) {
        // argv is built as in Parsed: the trailing null is appended but not counted in argc.
        std::vector<const char*> argv = {"tincturo"};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        argv.push_back(nullptr);
        const CommandLine command =
            ParseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
        // The trace names the count and first argument to tell the loop's cases apart; front()
        // needs at least one argument, which each case has.
        SCOPED_TRACE(testing::Message()
                     << c.arguments.size() << " arguments, first " << c.arguments.front());
        EXPECT_EQ(command.action, c.action);
        EXPECT_EQ(command.copy, c.copy);
        EXPECT_EQ(command.error, c.error);
    }
}

// An argument is echoed as a terminal can show it: control bytes (an escape sequence among
// them), bytes that are no UTF-8 and the backslash escaped, and cut after 64 bytes.
TEST(CommandLine, ARefusedArgumentIsEchoedCutAndWithItsControlBytesEscaped) {
    // A 100000-byte argument shows that only the first 64 bytes are echoed: "--" plus 62 x's, then
    // "...".
    const std::string huge = "--" + std::string(100000, 'x');
    const std::string hugeFormat(100000, 'y');
    // One dash and 62 e's fill 63 bytes, so the two-byte é takes bytes 64 and 65 and straddles the
    // cut; it is dropped whole and "..." follows the e's.
    const std::string accentAtTheCut = "-" + std::string(62, 'e') + "\xC3\xA9";
    // In the expected texts an escape byte shows as the four characters \x1B and a backslash is
    // doubled, while a valid two-byte é is kept as is.
    const struct {
        std::vector<const char*> arguments;
        std::string error;
    } cases[] = {
        {{"--bo\x1B[31mgus"}, "unknown option '--bo\\x1B[31mgus'"},
        {{"file\n\r\t\x7F.txt"}, "unexpected argument 'file\\x0A\\x0D\\x09\\x7F.txt'"},
        {{"C:\\temp"}, "unexpected argument 'C:\\\\temp'"},
        // Not UTF-8, and a C1 control (CSI) in UTF-8: each byte escaped; other text as it is.
        {{"caf\xE9 \xC2\x9B"
          "1m \xC3\xA9"},
         "unexpected argument 'caf\\xE9 \\xC2\\x9B1m \xC3\xA9'"},
        {{huge.c_str()}, "unknown option '--" + std::string(62, 'x') + "...'"},
        {{"--pick", "--format", hugeFormat.c_str()},
         "unknown format \"" + std::string(64, 'y') +
             "...\"; the formats are html, delphi, rgb and all"},
        // Cut at a character, never inside one.
        {{accentAtTheCut.c_str()}, "unknown option '-" + std::string(62, 'e') + "...'"},
    };
    for (const auto& c : cases) {
        // The trace shows the expected error, since the arguments themselves may hold bytes a
        // terminal cannot show.
        SCOPED_TRACE(c.error);
        EXPECT_EQ(Parsed(c.arguments).error, c.error);
    }
}

TEST(CommandLine, ARefusalNamesTheProgramThenShowsTheUsage) {
    // RefusalText must start with the program name and the error on one line, and the second check
    // requires that the synopsis be all that follows the first newline.
    const std::string text = RefusalText(Parsed({"--bogus"}).error);
    EXPECT_EQ(text.rfind("tincturo: unknown option '--bogus'\nUsage: tincturo ", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.find('\n') + 1), SynopsisText());
}

TEST(CommandLine, OnlyArgumentsAfterTheProgramCount) {
    const char* named[] = {"--help", nullptr};
    // argc 1 covers only the program name, so the --help in argv[0] is not read.
    EXPECT_EQ(ParseCommandLine(1, named).action, CommandAction::Run);
    const char* longer[] = {"tincturo", "-iconic", "--bogus", nullptr};
    // argc 2 stops after -iconic, before --bogus.
    EXPECT_EQ(ParseCommandLine(2, longer).action, CommandAction::Run);
    // A null entry ends the list, as argv's end does.
    const char* early[] = {"tincturo", "-maximized", nullptr, "--bogus", nullptr};
    // argc 4 would reach --bogus, but the null at index 2 ends the list first.
    EXPECT_EQ(ParseCommandLine(4, early).show, ShowRequest::Maximized);
    EXPECT_EQ(ParseCommandLine(4, early).action, CommandAction::Run);
    // A --format at the end of the count has no name after it, whatever follows in memory.
    const char* cut[] = {"tincturo", "--pick", "--format", "rgb", nullptr};
    // argc 3 makes --format the last argument, so the rgb beyond the count is never read.
    EXPECT_EQ(ParseCommandLine(3, cut).action, CommandAction::Refuse);
    // No arguments and a null argv give a plain Run.
    EXPECT_EQ(ParseCommandLine(0, nullptr).action, CommandAction::Run);
}

// Captures what PrintRequestedText writes by printing into a temporary file, rewinding it and
// reading it back in 256-byte chunks; its return value goes to status. When no temporary file can
// be made, the test fails and an empty string comes back with status untouched.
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
    // The version line is compared whole, newline included, and printing it must return 0.
    EXPECT_EQ(Printed(CommandAction::ShowVersion, &status), "Tincturo 2.0.0\n");
    EXPECT_EQ(status, 0);
}

TEST(CommandLine, HelpNamesEveryRequestAndOption) {
    int status = -1;
    const std::string help = Printed(CommandAction::ShowHelp, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(help.rfind("Usage: tincturo", 0), 0u) << help;
    // The help must open with the synopsis itself, so SynopsisText is a prefix of it.
    EXPECT_EQ(help.rfind(SynopsisText(), 0), 0u) << help;
    for (const char* word : {"-iconic", "-maximized", "-display NAME", "--display=NAME", "--pick",
                             "--format FORMAT", "--format=FORMAT", "html", "delphi", "rgb", "all",
                             "--copy", "-h, --help", "--version", "DISPLAY"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word << " is missing from:\n" << help;
    }
    // Each line up to its newline may be at most 80 bytes; a text whose last line lacks a newline
    // makes find return npos and the assertion ends the test.
    for (std::size_t start = 0, end; start < help.size(); start = end + 1) {
        end = help.find('\n', start);
        ASSERT_NE(end, std::string::npos) << "the text does not end with a newline";
        EXPECT_LE(end - start, 80u)
            << "too wide for a terminal: " << help.substr(start, end - start);
    }
}

TEST(CommandLine, OnlyHelpAndVersionPrint) {
    // Each of these actions prints nothing and still returns 0.
    for (const CommandAction action :
         {CommandAction::Run, CommandAction::Pick, CommandAction::Refuse}) {
        int status = -1;
        EXPECT_EQ(Printed(action, &status), "");
        EXPECT_EQ(status, 0);
    }
}

TEST(CommandLine, AFullOutputIsAFailure) {
    // /dev/full opens for writing but fails every write for lack of space, so a status of 1 shows
    // the write error is reported rather than ignored.
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(PrintRequestedText(CommandAction::ShowHelp, full), 1);
    std::fclose(full);
}

} // namespace
