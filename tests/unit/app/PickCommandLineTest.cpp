/*
 * Tests ParsePickCommandLine, which reads only the pick request and its format. Accepted lists
 * give an empty error, the requested flag and the format; rejected ones give a message naming the
 * problem. Without --pick it leaves window options such as -iconic alone, yet next to --pick it
 * refuses any argument but --format.
 */
#include "app/PickCommandLine.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// No null terminator is appended here, and argc counts every element, the program name included.
PickCommandLine Parse(std::initializer_list<const char*> arguments) {
    std::vector<const char*> argv = {"tincturo"};
    argv.insert(argv.end(), arguments);
    return ParsePickCommandLine(static_cast<int>(argv.size()), argv.data());
}

struct AcceptedCase {
    std::initializer_list<const char*> arguments;
    // Whether --pick was seen; format stays Html when no --format is given.
    bool requested;
    PickFormat format;
};

TEST(PickCommandLine, AcceptedArguments) {
    const AcceptedCase cases[] = {
        {{}, false, PickFormat::Html},
        {{"-iconic"}, false, PickFormat::Html}, // the window's own, left to it
        {{"--pick"}, true, PickFormat::Html},
        {{"--pick", "--format", "html"}, true, PickFormat::Html},
        {{"--pick", "--format", "delphi"}, true, PickFormat::Delphi},
        {{"--pick", "--format", "rgb"}, true, PickFormat::Rgb},
        {{"--format", "all", "--pick"}, true, PickFormat::All},
        {{"--pick", "--format=rgb"}, true, PickFormat::Rgb},
        {{"--pick", "--format", "rgb", "--format", "all"}, true, PickFormat::All},
    };
    for (const AcceptedCase& c : cases) {
        // The arguments joined with a leading space each, to name the case in a failure.
        std::string shown;
        for (const char* a : c.arguments) {
            shown += std::string(" ") + a;
        }
        const PickCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.error, "") << shown;
        EXPECT_EQ(parsed.requested, c.requested) << shown;
        EXPECT_EQ(parsed.format, c.format) << shown;
    }
}

struct RejectedCase {
    std::initializer_list<const char*> arguments;
    const char* error;
};

TEST(PickCommandLine, RejectedArgumentsSayWhy) {
    const RejectedCase cases[] = {
        {{"--pick", "--format"}, "--format needs a format: html, delphi, rgb or all"},
        {{"--pick", "--format", "HTML"},
         "unknown format \"HTML\"; the formats are html, delphi, rgb and all"},
        {{"--pick", "--format="}, "unknown format \"\"; the formats are html, delphi, rgb and all"},
        {{"--format", "rgb"}, "--format goes with --pick"},
        {{"--pick", "-iconic"}, "--pick takes only --format, not \"-iconic\""},
        {{"--pick", "--formats=rgb"}, "--pick takes only --format, not \"--formats=rgb\""},
    };
    for (const RejectedCase& c : cases) {
        // The failure names only the first argument, which is --pick in five of the six cases, so
        // the expected error text is what tells them apart.
        EXPECT_EQ(Parse(c.arguments).error, c.error) << *c.arguments.begin();
    }
}

} // namespace
