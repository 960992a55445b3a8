#include "desktop/shell/WebOpener.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A stand-in xdg-open first on PATH that writes its arguments, one per line after their count,
// to a record file (renamed into place, so a reader never sees half of it).
class WebOpenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char dirTemplate[] = "/tmp/tincturo-webopener-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir_ = dirTemplate;
        fs::create_directory(dir_ / "bin");
        record_ = dir_ / "record";
        const fs::path stub = dir_ / "bin" / "xdg-open";
        std::ofstream(stub) << "#!/bin/sh\n"
                            << "{ echo \"$#\"; printf '%s\\n' \"$@\"; } > '" << record_.string()
                            << ".tmp'\n"
                            << "mv '" << record_.string() << ".tmp' '" << record_.string() << "'\n";
        fs::permissions(stub, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        UsePath((dir_ / "bin").string() + ":" + savedPath_);
    }

    void TearDown() override {
        UsePath(savedPath_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    static void UsePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

    // The stub's record, once it appears; empty when it does not within the limit.
    std::vector<std::string> WaitForRecord() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(record_) && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // True when this process has no child at all, ended or not.
    static bool NoChildLeft() {
        int status = 0;
        return waitpid(-1, &status, WNOHANG) == -1 && errno == ECHILD;
    }

    fs::path dir_;
    fs::path record_;
    std::string savedPath_;
};

TEST_F(WebOpenerTest, PassesTheAddressAsOneArgumentAndLeavesNoChild) {
    const std::string address = "https://example.invalid/colours?page=1";
    OpenWebAddress(address);
    // The middle child is reaped before the call returns; the opener is not our child.
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{"1", address}));
    EXPECT_TRUE(NoChildLeft());
}

TEST_F(WebOpenerTest, NoShellSeesTheAddress) {
    const fs::path injected = dir_ / "injected";
    const std::string address = "http://example.invalid/a b;$(touch " + injected.string() +
                                ")&c|`touch " + injected.string() + "` 'q\" *";
    OpenWebAddress(address);
    EXPECT_TRUE(NoChildLeft());
    EXPECT_EQ(WaitForRecord(), (std::vector<std::string>{"1", address}));
    EXPECT_FALSE(fs::exists(injected));
}

TEST_F(WebOpenerTest, AMissingOpenerIsNoFault) {
    UsePath((dir_ / "empty").string());
    OpenWebAddress("https://example.invalid/");
    // The opener's exec fails and it ends with 127, unseen: no zombie, no wait, no crash.
    EXPECT_TRUE(NoChildLeft());
}

} // namespace
