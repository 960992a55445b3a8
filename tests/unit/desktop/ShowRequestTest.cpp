/*
 * Checks ParseShowRequest, which scans the arguments main receives for -iconic and -maximized,
 * with one or two dashes, and returns the state the window should start in. The later of the two
 * wins. Matching is exact and case-sensitive, other arguments are passed over, and argv[0] is not
 * looked at.
 */
#include "desktop/ShowRequest.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

struct ShowCase {
    std::vector<const char*> arguments; // after the program name
    ShowRequest expected;
};

void PrintTo(const ShowCase& c, std::ostream* out) {
    *out << "tincturo";
    for (const char* argument : c.arguments) {
        *out << " '" << argument << "'";
    }
}

class ShowRequestTable : public ::testing::TestWithParam<ShowCase> {};

// argc is one less than the vector's size, which leaves out the nullptr that ends argv.
TEST_P(ShowRequestTable, ReadsTheLaunchersRequest) {
    std::vector<const char*> argv = {"tincturo"};
    argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    argv.push_back(nullptr); // as main() gets it
    EXPECT_EQ(ParseShowRequest(static_cast<int>(argv.size() - 1), argv.data()),
              GetParam().expected);
}

// The last row shows that values of other options are not skipped: -maximized still counts after
// -geometry.
INSTANTIATE_TEST_SUITE_P(
    Options, ShowRequestTable,
    ::testing::Values(ShowCase{{}, ShowRequest::Normal},
                      ShowCase{{"-iconic"}, ShowRequest::Minimized},
                      ShowCase{{"--iconic"}, ShowRequest::Minimized},
                      ShowCase{{"-maximized"}, ShowRequest::Maximized},
                      ShowCase{{"--maximized"}, ShowRequest::Maximized},
                      ShowCase{{"-iconic", "-maximized"}, ShowRequest::Maximized},
                      ShowCase{{"--maximized", "-iconic"}, ShowRequest::Minimized},
                      ShowCase{{"-display", ":0", "-iconic", "file.txt"}, ShowRequest::Minimized},
                      ShowCase{{"-Iconic", "-max", "iconic", "-iconic=1", ""}, ShowRequest::Normal},
                      ShowCase{{"-geometry", "-maximized"}, ShowRequest::Maximized}));

TEST(ShowRequest, OnlyArgumentsAfterTheProgramCount) {
    // A program started under the name "-iconic" was not asked to start minimized.
    const char* argv[] = {"-iconic", nullptr};
    EXPECT_EQ(ParseShowRequest(1, argv), ShowRequest::Normal);
    // argc bounds the scan, whatever follows in memory.
    const char* longer[] = {"tincturo", "-maximized", "-iconic", nullptr};
    EXPECT_EQ(ParseShowRequest(2, longer), ShowRequest::Maximized);
    EXPECT_EQ(ParseShowRequest(0, nullptr), ShowRequest::Normal);
}

} // namespace
