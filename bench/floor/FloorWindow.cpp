// The floor of the start-up benchmark: the least a program can do to show a window like the main
// window of Tincturo with raw Xlib and Xft. A 299x161 client area in the button-face colour, the
// three group boxes, the edit fields and swatches as filled rectangles, one line of text in
// Arial 11 px, and the colour box at the same place as colorbox2, drawn last so the benchmark's
// probe sees it only once everything else is there. Ends on WM_DELETE_WINDOW or SIGTERM (whose
// default action is to end the process: nothing to clean up that the server does not).

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kWidth = 299;
constexpr int kHeight = 161;

struct Rect {
    int x, y, w, h;
};

// A 0xRRGGBB colour as a pixel of the true-colour visual, from the visual's masks.
unsigned long PixelOf(const Visual* visual, unsigned long rgb) {
    const auto place = [](unsigned long channel, unsigned long mask) {
        if (mask == 0) {
            return 0UL;
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        int bits = 0;
        while (((mask >> (shift + bits)) & 1) != 0) {
            ++bits;
        }
        const unsigned long scaled = bits >= 8 ? channel << (bits - 8) : channel >> (8 - bits);
        return (scaled << shift) & mask;
    };
    return place((rgb >> 16) & 0xFF, visual->red_mask) |
           place((rgb >> 8) & 0xFF, visual->green_mask) | place(rgb & 0xFF, visual->blue_mask);
}

struct Painter {
    Display* display;
    Window window;
    GC gc;
    const Visual* visual;
    XftDraw* draw;
    XftFont* font;
    XftColor textColor;

    void Fill(const Rect& r, unsigned long rgb) const {
        XSetForeground(display, gc, PixelOf(visual, rgb));
        XFillRectangle(display, window, gc, r.x, r.y, static_cast<unsigned>(r.w),
                       static_cast<unsigned>(r.h));
    }
    void Outline(const Rect& r, unsigned long rgb) const {
        XSetForeground(display, gc, PixelOf(visual, rgb));
        XDrawRectangle(display, window, gc, r.x, r.y, static_cast<unsigned>(r.w - 1),
                       static_cast<unsigned>(r.h - 1));
    }
    // An etched frame, as group boxes have: a dark line with a light one beside it.
    void GroupBox(const Rect& r) const {
        Outline({r.x + 1, r.y + 7, r.w - 1, r.h - 7}, 0xFFFFFF);
        Outline({r.x, r.y + 6, r.w - 1, r.h - 7}, 0x808080);
    }
    void Paint() const {
        GroupBox({8, 8, 89, 97});
        GroupBox({104, 8, 185, 97});
        GroupBox({8, 112, 281, 41});
        for (const Rect edit :
             {Rect{176, 24, 105, 16}, Rect{176, 48, 105, 16}, Rect{176, 74, 33, 16},
              Rect{212, 74, 33, 16}, Rect{248, 74, 33, 16}}) {
            Fill(edit, 0xFFFFFF);
            Outline(edit, 0x808080);
        }
        for (const Rect slider : {Rect{16, 64, 65, 9}, Rect{16, 77, 65, 9}, Rect{16, 88, 65, 9}}) {
            Fill(slider, 0xE0E0E0);
        }
        // The spectrum strip as six swatches, and the sampling swatch.
        const unsigned long spectrum[] = {0xFF0000, 0xFFFF00, 0x00FF00,
                                          0x00FFFF, 0x0000FF, 0xFF00FF};
        for (int i = 0; i < 6; ++i) {
            Fill({16 + i * 39, 127, 39, 18}, spectrum[i]);
        }
        Fill({256, 127, 22, 10}, 0x000000);
        const char text[] = "Tincturo";
        XftDrawStringUtf8(draw, &textColor, font, 112, 38, reinterpret_cast<const FcChar8*>(text),
                          static_cast<int>(std::strlen(text)));
        // Last: the colour box the benchmark's probe looks for.
        Fill({16, 24, 65, 33}, 0xFFFFFF);
        Outline({16, 24, 65, 33}, 0x000000);
    }
};

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "floor: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = PixelOf(visual, 0xD4D0C8);
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight,
                                        0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, window, "Floor");
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = kWidth;
    hints.min_height = hints.max_height = kHeight;
    XSetWMNormalHints(display, window, &hints);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);

    Painter painter{};
    painter.display = display;
    painter.window = window;
    painter.gc = XCreateGC(display, window, 0, nullptr);
    painter.visual = visual;
    painter.draw = XftDrawCreate(display, window, visual, DefaultColormap(display, screen));
    painter.font = XftFontOpenName(display, screen, "Arial:pixelsize=11");
    const XRenderColor black{0, 0, 0, 0xFFFF};
    if (painter.font == nullptr ||
        !XftColorAllocValue(display, visual, DefaultColormap(display, screen), &black,
                            &painter.textColor)) {
        std::fprintf(stderr, "floor: no Arial font or no black\n");
        return 1;
    }
    XMapWindow(display, window);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            painter.Paint();
            XFlush(display);
        } else if (event.type == ClientMessage &&
                   static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
