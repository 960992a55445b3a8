// The floor of the sampling benchmark: the least a program can do to read the screen pixel
// under the pointer ten times a second. No window and no toolkit: an absolute 100-ms sleep, then
// XQueryPointer and a 1x1 XGetImage of the root, the same requests Tincturo makes per tick.
// Ends on SIGTERM (its default action: nothing to clean up).

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace {

constexpr long kTickNs = 100'000'000;

void AddTick(timespec& at) {
    at.tv_nsec += kTickNs;
    if (at.tv_nsec >= 1'000'000'000) {
        at.tv_nsec -= 1'000'000'000;
        ++at.tv_sec;
    }
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "sampling floor: cannot open the display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        AddTick(next);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
        }
        Window pointerRoot = 0;
        Window child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        if (!XQueryPointer(display, root, &pointerRoot, &child, &rootX, &rootY, &windowX, &windowY,
                           &buttons)) {
            continue;
        }
        if (XImage* image = XGetImage(display, root, rootX, rootY, 1, 1, AllPlanes, ZPixmap)) {
            volatile unsigned long pixel = XGetPixel(image, 0, 0);
            (void)pixel;
            XDestroyImage(image);
        }
    }
}
