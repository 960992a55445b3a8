/*
 * Starts the private desktop step by step: Xvfb, then openbox, then a connection of this process
 * with XTest. The first step that fails is recorded in failure_ and the constructor returns early,
 * so Ready() stays false. The pointer and button calls inject input with XTest and then XSync, so
 * each returns only once the server has processed it; ManagedClients reads openbox's client list
 * from the root window.
 */
#include "bench/support/BenchDesktop.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Windows vanish under the benchmark's feet (a candidate ends; a window is not yet viewable):
// every such error is expected, and Xlib's default handler would end the process.
int IgnoreXError(Display*, XErrorEvent*) {
    // Returning 0 drops the error; Xlib keeps one handler for the whole process, so this covers
    // every connection in it.
    return 0;
}

} // namespace

BenchDesktop::BenchDesktop(int width, int height)
    : server_({XvfbScreen{width, height, 24}}), width_(width), height_(height) {
    if (!server_.IsRunning()) {
        failure_ = "Xvfb did not start: " + server_.Failure();
        return;
    }
    if (!server_.StartWindowManager()) {
        failure_ = "openbox did not start: " + server_.Failure();
        return;
    }
    display_ = XOpenDisplay(server_.DisplayName().c_str());
    if (display_ == nullptr) {
        failure_ = "cannot connect to " + server_.DisplayName();
        return;
    }
    XSetErrorHandler(IgnoreXError);
    int event = 0, error = 0, major = 0, minor = 0;
    // Without XTest the pointer and button calls could not act, so the desktop is not ready.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor)) {
        failure_ = "the server has no XTest extension";
        return;
    }
    clientList_ = XInternAtom(display_, "_NET_CLIENT_LIST", False);
    // Lets this connection receive PropertyNotify events when root properties such as the client
    // list change.
    XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
    // Named by process id and display number, so separate benchmark processes keep separate logs.
    programLog_ = "/tmp/tincturo-bench-" + std::to_string(getpid()) + "-" +
                  std::to_string(server_.DisplayNumber()) + ".log";
    // Last, since it needs the connection and the XTest check above.
    ParkPointer();
}

BenchDesktop::~BenchDesktop() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
    if (!programLog_.empty()) {
        std::remove(programLog_.c_str());
    }
}

std::string BenchDesktop::ProgramLogTail(std::size_t maxChars) const {
    std::ifstream in(programLog_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // For example 5000 characters with maxChars 1000 give "..." and the last 1000.
    return all.size() <= maxChars ? all : "..." + all.substr(all.size() - maxChars);
}

std::vector<Window> BenchDesktop::ManagedClients() const {
    std::vector<Window> clients;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads up to 4096 32-bit units without deleting the property; anything but a WINDOW list of
    // format 32 leaves the result empty.
    if (XGetWindowProperty(display_, DefaultRootWindow(display_), clientList_, 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_WINDOW && format == 32) {
        // Xlib hands format-32 data back as an array of long, whatever the size of long.
        const auto* ids = reinterpret_cast<const unsigned long*>(data);
        clients.assign(ids, ids + count);
    }
    if (data != nullptr) {
        // Freed whenever Xlib returned data, even data of the wrong type.
        XFree(data);
    }
    return clients;
}

void BenchDesktop::MovePointer(int x, int y) const {
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    // XSync waits until the server has processed the event, so a window read right after sees the
    // pointer where it was put.
    XSync(display_, False);
}

void BenchDesktop::PressButton(int button) const {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
    XSync(display_, False);
}

void BenchDesktop::ReleaseButton(int button) const {
    XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
    XSync(display_, False);
}

bool ClientOrigin(Display* display, Window window, int* x, int* y) {
    Window child = 0;
    // Maps the window's (0, 0) to root coordinates; XTranslateCoordinates returns 0 when the
    // window is not on the root's screen, which becomes false.
    return XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child) !=
           0;
}
