#include "desktop/x11display/XErrorHandlers.h"

#include "desktop/x11display/MonotonicClock.h"
#include "desktop/x11display/XErrorRecorder.h"

#include "services/ShownText.h"

#include <X11/Xproto.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::atomic<unsigned long> errorCount{0};
std::atomic<int> lastErrorCode{0};
std::atomic<int> lostDisplayExitStatus{1};

// Another client can make us fail requests at will (a forged request naming a window it has
// destroyed): a few lines a second say that something is wrong, more would only flood the log.
constexpr int kLinesPerSecond = 3;
std::uint64_t windowStartMs = 0;
int linesThisWindow = 0;
unsigned long unshown = 0;
bool summaryAtExit = false;
unsigned long expectedSerial = 0;

void ReportUnshown() {
    if (unshown > 0) {
        std::fprintf(stderr, "tincturo: %lu more X error%s not shown\n", unshown,
                     unshown == 1 ? "" : "s");
        unshown = 0;
    }
}

// True when this error may have a line of its own; counts it among the unshown otherwise.
bool MayPrint() {
    const std::uint64_t now = MonotonicMs();
    if (windowStartMs == 0 || now - windowStartMs >= 1000) {
        ReportUnshown();
        windowStartMs = now;
        linesThisWindow = 0;
    }
    if (linesThisWindow < kLinesPerSecond) {
        ++linesThisWindow;
        return true;
    }
    ++unshown;
    return false;
}

int ReportLostDisplay(Display* display) {
    const char* name = display != nullptr ? DisplayString(display) : nullptr;
    if (name != nullptr && name[0] != '\0') {
        std::fprintf(stderr, "tincturo: lost the connection to the X display %s\n",
                     ShownText(name).c_str());
    } else {
        std::fprintf(stderr, "tincturo: lost the connection to the X display\n");
    }
    // _exit: atexit handlers and static destructors would talk to the dead display again.
    _exit(lostDisplayExitStatus.load(std::memory_order_relaxed));
}

} // namespace

int RecordXErrorQuietly(Display*, XErrorEvent* error) {
    errorCount.fetch_add(1, std::memory_order_relaxed);
    lastErrorCode.store(error->error_code, std::memory_order_relaxed);
    return 0;
}

void ExpectXErrorFor(unsigned long serial) {
    expectedSerial = serial;
}

int RecordXError(Display* display, XErrorEvent* error) {
    RecordXErrorQuietly(display, error);
    if (expectedSerial != 0 && error->serial == expectedSerial) {
        return 0;
    }
    // The screen may refuse a pixel read (another screen's area, a depth it cannot give):
    // that is an expected answer, not a fault worth a message.
    if (error->error_code == BadMatch && error->request_code == X_GetImage) {
        return 0;
    }
    if (!MayPrint()) {
        return 0;
    }
    char text[160] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "tincturo: X error %s (request %d.%d, resource 0x%lx)\n", text,
                 error->request_code, error->minor_code, error->resourceid);
    return 0;
}

void InstallXErrorHandlers(int lostDisplayStatus) {
    lostDisplayExitStatus.store(lostDisplayStatus, std::memory_order_relaxed);
    XSetErrorHandler(RecordXError);
    XSetIOErrorHandler(ReportLostDisplay);
    if (!summaryAtExit) {
        summaryAtExit = true;
        std::atexit(ReportUnshown);
    }
}

void ReportUnshownXErrors() {
    ReportUnshown();
}

unsigned long XErrorCount() {
    return errorCount.load(std::memory_order_relaxed);
}

int LastXErrorCode() {
    return lastErrorCode.load(std::memory_order_relaxed);
}
