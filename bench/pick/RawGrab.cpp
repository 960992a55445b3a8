// The floor of the pick: a bare Xlib program that opens the display, makes a crosshair cursor
// and grabs the pointer and the keyboard, as `tincturo --pick` does before anything else. A
// button release prints the pixel under it as "#RRGGBB" (true-colour screens) and ends it, as
// the pick's click does; a key press ends it with nothing printed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <bit>
#include <cstdio>

namespace {

// One component of a true-colour pixel, scaled to 8 bits.
unsigned Component(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / top);
}

bool PrintPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    std::printf("#%02X%02X%02X\n", Component(pixel, image->red_mask),
                Component(pixel, image->green_mask), Component(pixel, image->blue_mask));
    XDestroyImage(image);
    return std::fflush(stdout) == 0;
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    const Cursor cursor = XCreateFontCursor(display, XC_crosshair);
    if (XGrabPointer(display, root, False, PointerMotionMask | ButtonPressMask | ButtonReleaseMask,
                     GrabModeAsync, GrabModeAsync, None, cursor, CurrentTime) != GrabSuccess ||
        XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) !=
            GrabSuccess) {
        return 2;
    }
    int status = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonRelease) {
            status = PrintPixel(display, event.xbutton.x_root, event.xbutton.y_root) ? 0 : 2;
            break;
        }
        if (event.type == KeyPress) {
            break;
        }
    }
    XCloseDisplay(display);
    return status;
}
