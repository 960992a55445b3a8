// The Wayland clipboard's second way: wl-copy, here a stand-in script on PATH that does what the
// real one does (reads the text, leaves a server in the background, ends) or fails to.
#include "wayland/WaylandClipboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class WlCopyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/tincturo-wl-copy-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // A wl-copy that runs `body` (a shell script; $DIR is this test's folder).
    void InstallWlCopy(const std::string& body) {
        const fs::path script = fs::path(dir_) / "wl-copy";
        std::ofstream(script) << "#!/bin/sh\nPATH=/usr/bin:/bin\nDIR='" << dir_ << "'\n"
                              << body << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }

    std::string dir_;
    std::string savedPath_;
};

TEST_F(WlCopyTest, TheTextGoesInOnStandardInputAndTheServerHoldsNothingOfOurs) {
    // As wl-copy does: the text read, a server left behind, the foreground ended.
    InstallWlCopy("cat > \"$DIR/got\"\n"
                  "sleep 30 &\n"
                  "echo $! > \"$DIR/server\"\n"
                  "exit 0");
    EXPECT_EQ(CopyThroughWlCopy("#336699"), std::nullopt);
    EXPECT_EQ(ReadFile(fs::path(dir_) / "got"), "#336699");

    const pid_t server = std::atoi(ReadFile(fs::path(dir_) / "server").c_str());
    ASSERT_GT(server, 0);
    const fs::path proc = "/proc/" + std::to_string(server);
    EXPECT_EQ(fs::read_symlink(proc / "fd" / "1"), "/dev/null");
    EXPECT_EQ(fs::read_symlink(proc / "fd" / "2"), "/dev/null");
    EXPECT_EQ(fs::read_symlink(proc / "cwd"), "/");
    EXPECT_NE(getsid(server), getsid(0)) << "Ctrl+C in our terminal would reach it";
    kill(server, SIGKILL);
}

TEST_F(WlCopyTest, EachWayOfFailingIsSaid) {
    const struct {
        const char* label;
        const char* body; // nullptr: no wl-copy at all
        const char* said;
    } cases[] = {
        {"not installed", nullptr, "wl-copy (wl-clipboard) is not installed"},
        {"refused", "cat >/dev/null; exit 1", "wl-copy could not set the clipboard (status 1)"},
        {"hangs", "exec sleep 30", "wl-copy did not set the clipboard in time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(fs::path(dir_) / "wl-copy");
        if (c.body != nullptr) {
            InstallWlCopy(c.body);
        }
        const auto started = std::chrono::steady_clock::now();
        const std::optional<std::string> failure = CopyThroughWlCopy("#336699", 300);
        EXPECT_EQ(failure, std::string(c.said));
        // The hanging one is given up, not waited for.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    }
}

} // namespace
