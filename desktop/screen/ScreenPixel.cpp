#include "desktop/screen/ScreenPixel.h"

#include "colour/ColorCodes.h"
#include "desktop/screen/PixelDecoding.h"
#include "desktop/screen/PointerQuery.h"
#include "desktop/screen/XImageColor.h"
#include "desktop/x11display/XErrorHandlers.h"
#include "desktop/x11display/XErrorRecorder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Palette screens (PseudoColor, DirectColor): the pixel is an index, the colormap knows the colour.
TColor LookUpColormap(Display* display, int screen, unsigned long pixel) {
    XColor color{};
    color.pixel = pixel;
    const unsigned long errorsBefore = XErrorCount();
    // XQueryColor waits for its reply, so an error is counted by the time it returns.
    XQueryColor(display, DefaultColormap(display, screen), &color);
    if (XErrorCount() != errorsBefore) {
        return clUnreadablePixel;
    }
    return MixColor(color.red >> 8, color.green >> 8, color.blue >> 8);
}

// The pixel at (x, y) of a window or the root of `screen`, decoded; clUnreadablePixel when refused.
TColor ReadDrawablePixel(Display* display, int screen, Window drawable, int x, int y) {
    // A round trip of its own: on refusal it returns NULL, the error already handled.
    XImage* image = XGetImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return clUnreadablePixel;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const TColor color = ColorOfImagePixel(display, screen, image, pixel);
    XDestroyImage(image);
    return color;
}

} // namespace

TColor ColorOfImagePixel(Display* display, int screen, const XImage* image, unsigned long pixel) {
    const bool paletteScreen = DefaultVisual(display, screen)->c_class == DirectColor ||
                               image->red_mask == 0 || image->green_mask == 0 ||
                               image->blue_mask == 0;
    if (paletteScreen) {
        return LookUpColormap(display, screen, pixel);
    }
    return DecodeMaskedPixel(pixel, image->red_mask, image->green_mask, image->blue_mask);
}

TColor ReadRootPixel(XDisplay* display, int x, int y) {
    return ReadScreenPixel(display, DefaultScreen(display), x, y);
}

TColor ReadScreenPixel(XDisplay* display, int screen, int x, int y) {
    // A refused read raises BadMatch; whatever handler is installed, it must not end us.
    const ScopedXErrorRecording recordErrors;
    return ReadDrawablePixel(display, screen, RootWindow(display, screen), x, y);
}

TColor ReadPixelUnderPointer(XDisplay* display) {
    const ScopedXErrorRecording recordErrors;
    // Asked of the default root, the answer names the screen the pointer is on: that one is read.
    const PointerPlace pointer = QueryPointer(display, DefaultRootWindow(display));
    return ReadDrawablePixel(display, pointer.screen, RootWindow(display, pointer.screen),
                             pointer.rootX, pointer.rootY);
}

TColor ReadOwnWindowPixelUnderPointer(XDisplay* display, XWindowId window) {
    const ScopedXErrorRecording recordErrors;
    if (window == 0) {
        return clUnreadablePixel;
    }
    const PointerPlace pointer = QueryPointer(display, window);
    if (!pointer.sameScreen) {
        return clUnreadablePixel;
    }
    // Outside the window the read is refused (BadMatch), which gives clUnreadablePixel.
    return ReadDrawablePixel(display, pointer.screen, window, pointer.windowX, pointer.windowY);
}
