#include "desktop/x11display/XErrorHandlers.h"

// gtest before Xlib: Xlib's None and Bool macros break gtest's headers.
#include <gtest/gtest.h>

#include "tests/e2e/support/XConnection.h"
#include "tests/e2e/support/XvfbServer.h"

#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// What this process writes to stderr while it lives.
class StderrCapture {
  public:
    StderrCapture() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        file_ = std::tmpfile();
        dup2(fileno(file_), STDERR_FILENO);
    }
    ~StderrCapture() {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    std::string Text() {
        std::fflush(stderr);
        std::rewind(file_);
        std::string text;
        char buffer[256];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) {
            text.append(buffer, got);
        }
        return text;
    }

  private:
    int saved_ = -1;
    std::FILE* file_ = nullptr;
};

class XErrorHandlersTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<XvfbServer>(std::vector<XvfbScreen>{{320, 240, 24}});
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_->IsRunning()) << server_->Failure();
        display_ = OpenXConnection(server_->DisplayName());
        ASSERT_TRUE(display_);
        InstallXErrorHandlers();
    }

    static inline std::unique_ptr<XvfbServer> server_;
    XConnection display_;
};

TEST_F(XErrorHandlersTest, ARefusedImageReadIsRecordedQuietly) {
    Display* d = display_.get();
    const unsigned long before = XErrorCount();
    StderrCapture captured;
    // Outside the screen: the server answers BadMatch.
    XImage* image = XGetImage(d, DefaultRootWindow(d), 400, 300, 1, 1, AllPlanes, ZPixmap);
    EXPECT_EQ(image, nullptr);
    if (image != nullptr) {
        XDestroyImage(image);
    }
    EXPECT_EQ(XErrorCount(), before + 1);
    EXPECT_EQ(LastXErrorCode(), BadMatch);
    EXPECT_EQ(captured.Text(), "");
    // The connection still works.
    XImage* inside = XGetImage(d, DefaultRootWindow(d), 10, 10, 1, 1, AllPlanes, ZPixmap);
    EXPECT_NE(inside, nullptr);
    if (inside != nullptr) {
        XDestroyImage(inside);
    }
}

TEST_F(XErrorHandlersTest, OtherErrorsAreRecordedAndReported) {
    Display* d = display_.get();
    const unsigned long before = XErrorCount();
    StderrCapture captured;
    const Window missing = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, missing);
    XMapWindow(d, missing);
    XSync(d, False);
    EXPECT_EQ(XErrorCount(), before + 1);
    EXPECT_EQ(LastXErrorCode(), BadWindow);
    EXPECT_NE(captured.Text().find("tincturo: X error BadWindow"), std::string::npos)
        << captured.Text();
}

// Another client can make us fail any number of requests: three lines a second at most, then
// the number of those not shown in one line.
TEST_F(XErrorHandlersTest, AFloodOfErrorsPrintsAFewLinesAndThenTheirCount) {
    Display* d = display_.get();
    // A second of its own, whatever the tests before printed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const unsigned long before = XErrorCount();
    StderrCapture captured;
    const Window gone = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(d, gone);
    for (int i = 0; i < 50; ++i) {
        XMapWindow(d, gone);
    }
    XSync(d, False);
    EXPECT_EQ(XErrorCount(), before + 50);
    ReportUnshownXErrors();
    const std::string text = captured.Text();
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("tincturo: X error BadWindow", at)) != text.npos;
         ++at) {
        ++lines;
    }
    EXPECT_EQ(lines, 3u) << text;
    EXPECT_NE(text.find("tincturo: 47 more X errors not shown\n"), std::string::npos) << text;
}

TEST_F(XErrorHandlersTest, ALostDisplayEndsTheProgramWithAMessage) {
    const std::string name = server_->DisplayName();
    EXPECT_EXIT(
        {
            Display* d = XOpenDisplay(name.c_str());
            if (d == nullptr) {
                std::_Exit(3);
            }
            InstallXErrorHandlers();
            // Cutting the connection under Xlib is what a dying server looks like to it.
            shutdown(ConnectionNumber(d), SHUT_RDWR);
            XSync(d, False);
            std::_Exit(4); // not reached: the handler ends the process
        },
        ::testing::ExitedWithCode(1), "tincturo: lost the connection to the X display " + name);
}

} // namespace
