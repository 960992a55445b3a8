// The floor of the pick's start: a bare Xlib program that opens the display, makes a crosshair
// cursor and grabs the pointer and the keyboard, as `tincturo --pick` does before anything else.
// It ends on a button release or a key press.
#include <X11/Xlib.h>
#include <X11/cursorfont.h>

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
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonRelease || event.type == KeyPress) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
