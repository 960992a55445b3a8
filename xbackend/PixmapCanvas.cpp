/*
 * Draws into one X pixmap during one paint pass. Each colour is first turned into a pixel value
 * the screen's visual can show. Solid rectangles go through a core-protocol GC, and fully opaque
 * pictures go through XPutImage of only their clipped part. Pictures with any transparency are
 * premultiplied and composited with X Render, and text goes through an XftDraw made on first use.
 * The rectangle given to SetClip is kept in clip_ and applied to the GC, the XftDraw and each
 * Render composite, so every path draws inside the same area.
 */
#include "xbackend/PixmapCanvas.h"

#include "desktop/screen/SolidColor.h"
#include "xbackend/FontCache.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <vector>

// The GC is made for the target pixmap with default values; FillRect sets its foreground before
// each fill.
PixmapCanvas::PixmapCanvas(const Target& target, FontCache& fonts)
    : target_(target), fonts_(fonts), gc_(XCreateGC(target.display, target.pixmap, 0, nullptr)) {}

// The XftDraw exists only if DrawText ran. The display, the pixmap and the font cache belong to
// others and are not freed here.
PixmapCanvas::~PixmapCanvas() {
    if (draw_ != nullptr) {
        XftDrawDestroy(draw_);
    }
    XFreeGC(target_.display, gc_);
}

void PixmapCanvas::SetClip(const TRect& clip) {
    clip_ = clip;
    // X rectangles have 16-bit fields. Coordinates are cast to short, and a negative width or
    // height is clamped to 0 before the unsigned cast.
    XRectangle r{static_cast<short>(clip.Left), static_cast<short>(clip.Top),
                 static_cast<unsigned short>(std::max(clip.Width, 0)),
                 static_cast<unsigned short>(std::max(clip.Height, 0))};
    XSetClipRectangles(target_.display, gc_, 0, 0, &r, 1, Unsorted);
    // Before any text is drawn there is no XftDraw; DrawText applies clip_ when it makes one.
    if (draw_ != nullptr) {
        XftDrawSetClipRectangles(draw_, 0, 0, &r, 1);
    }
}

namespace {

// Gives the XImage byte-order constant that matches this machine, so the fast path in DrawPixels
// can store 32-bit values directly.
constexpr int NativeByteOrder() {
    return std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
}

} // namespace

unsigned long PixmapCanvas::PixelOf(Rgb color) const {
    // Each channel to the nearest level the screen has: a swatch is one solid pixel value, so
    // picking it back gives the colour it shows.
    const Visual* v = target_.visual;
    // On TrueColor and DirectColor visuals the pixel is built from the visual's channel masks; any
    // other class asks the colormap for its nearest entry.
    if (v->c_class == TrueColor || v->c_class == DirectColor) {
        return NearestTrueColorPixel(v->red_mask, v->green_mask, v->blue_mask, color);
    }
    return NearestMappedPixel(target_.display, target_.colormap, color);
}

void PixmapCanvas::FillRect(const TRect& r, Rgb color) {
    // An empty rectangle returns before the GC's foreground is touched.
    if (r.IsEmpty()) {
        return;
    }
    SetForegroundPixel(target_.display, gc_, PixelOf(color));
    XFillRectangle(target_.display, target_.pixmap, gc_, r.Left, r.Top,
                   static_cast<unsigned>(r.Width), static_cast<unsigned>(r.Height));
}

void PixmapCanvas::DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // argb must hold width*height values, stored row after row.
    const std::size_t count = static_cast<std::size_t>(width) * height;
    // A single pixel whose alpha is not 0xFF sends the whole block to BlendPixels; only fully
    // opaque blocks take the XPutImage paths below.
    if (!std::all_of(argb, argb + count, [](std::uint32_t p) { return (p >> 24) == 0xFF; })) {
        BlendPixels(left, top, width, height, argb);
        return;
    }
    // Visible part only: the image is sent row by row of the clipped area.
    const TRect area = TRect{left, top, width, height}.Intersect(clip_);
    if (area.IsEmpty()) {
        return;
    }
    // The image is created without data and then given a malloc'd buffer of bytes_per_line times
    // the clipped height; XDestroyImage frees that buffer together with the image.
    XImage* image = XCreateImage(
        target_.display, target_.visual, static_cast<unsigned>(target_.depth), ZPixmap, 0, nullptr,
        static_cast<unsigned>(area.Width), static_cast<unsigned>(area.Height), 32, 0);
    if (image == nullptr) {
        return;
    }
    image->data = static_cast<char*>(
        std::malloc(static_cast<std::size_t>(image->bytes_per_line) * area.Height));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return;
    }
    const Visual* v = target_.visual;
    // The fast path needs 32-bit pixels in this machine's byte order on a TrueColor visual with
    // masks 0xFF0000, 0xFF00 and 0xFF. Under those conditions an ARGB value with its alpha byte
    // cleared is already the pixel.
    if (image->bits_per_pixel == 32 && image->byte_order == NativeByteOrder() &&
        v->c_class == TrueColor && v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
        v->blue_mask == 0xFF) {
        // The pixel values are the colours themselves: rows are copied as they are.
        for (int y = 0; y < area.Height; ++y) {
            // Source rows are read at the clipped area's offset, each row being width values long.
            // For example, area.Top 10 with top 4 starts at source row 6.
            const std::uint32_t* row = argb + static_cast<std::size_t>(area.Top - top + y) * width;
            auto* out = reinterpret_cast<std::uint32_t*>(image->data + y * image->bytes_per_line);
            for (int x = 0; x < area.Width; ++x) {
                out[x] = row[area.Left - left + x] & 0xFFFFFF;
            }
        }
        XPutImage(target_.display, target_.pixmap, gc_, image, 0, 0, area.Left, area.Top,
                  static_cast<unsigned>(area.Width), static_cast<unsigned>(area.Height));
        XDestroyImage(image);
        return;
    }
    // The same colour gives the same pixel value, so only changes of colour are converted.
    Rgb last = 0xFFFFFFFF;
    // last starts at 0xFFFFFFFF, which no colour masked to 24 bits can equal, so the first pixel
    // is always converted.
    unsigned long pixel = 0;
    for (int y = 0; y < area.Height; ++y) {
        const std::uint32_t* row = argb + static_cast<std::size_t>(area.Top - top + y) * width;
        for (int x = 0; x < area.Width; ++x) {
            const Rgb color = row[area.Left - left + x] & 0xFFFFFF;
            if (color != last) {
                last = color;
                pixel = PixelOf(color);
            }
            // XPutPixel packs the value according to the image's own depth and byte order, so this
            // path works on any visual.
            XPutPixel(image, x, y, pixel);
        }
    }
    XPutImage(target_.display, target_.pixmap, gc_, image, 0, 0, area.Left, area.Top,
              static_cast<unsigned>(area.Width), static_cast<unsigned>(area.Height));
    XDestroyImage(image);
}

// Composites the whole block over the pixmap with PictOpOver, clipped to clip_. If either Render
// format is missing, nothing is drawn.
void PixmapCanvas::BlendPixels(int left, int top, int width, int height,
                               const std::uint32_t* argb) {
    Display* display = target_.display;
    XRenderPictFormat* argbFormat = XRenderFindStandardFormat(display, PictStandardARGB32);
    XRenderPictFormat* targetFormat = XRenderFindVisualFormat(display, target_.visual);
    if (argbFormat == nullptr || targetFormat == nullptr) {
        return;
    }
    // X Render wants alpha premultiplied into the colour.
    std::vector<std::uint32_t> premultiplied(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < premultiplied.size(); ++i) {
        const std::uint32_t p = argb[i];
        const std::uint32_t a = p >> 24;
        // Each channel is scaled by alpha/255 with rounding. For example, channel 200 at alpha 128
        // gives (25600 + 127) / 255 = 100.
        const auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        premultiplied[i] = (a << 24) | (scale((p >> 16) & 0xFF) << 16) |
                           (scale((p >> 8) & 0xFF) << 8) | scale(p & 0xFF);
    }
    // A 32-bit-deep pixmap on the target's screen holds the source, so Render can read it in the
    // ARGB32 format.
    const Pixmap source = XCreatePixmap(display, target_.pixmap, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 32);
    GC gc = XCreateGC(display, source, 0, nullptr);
    XImage* image = XCreateImage(
        display, nullptr, 32, ZPixmap, 0, reinterpret_cast<char*>(premultiplied.data()),
        static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image != nullptr) {
        XPutImage(display, source, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        image->data = nullptr; // the vector owns the pixels
        XDestroyImage(image);
        const Picture from = XRenderCreatePicture(display, source, argbFormat, 0, nullptr);
        const Picture to = XRenderCreatePicture(display, target_.pixmap, targetFormat, 0, nullptr);
        XRectangle r{static_cast<short>(clip_.Left), static_cast<short>(clip_.Top),
                     static_cast<unsigned short>(std::max(clip_.Width, 0)),
                     static_cast<unsigned short>(std::max(clip_.Height, 0))};
        // The destination picture gets clip_ as its clip, so blended pixels stay in the same area
        // as fills and text.
        XRenderSetPictureClipRectangles(display, to, 0, 0, &r, 1);
        XRenderComposite(display, PictOpOver, from, None, to, 0, 0, 0, 0, left, top,
                         static_cast<unsigned>(width), static_cast<unsigned>(height));
        XRenderFreePicture(display, from);
        XRenderFreePicture(display, to);
    }
    // The GC and the source pixmap are freed whether or not the image could be created.
    XFreeGC(display, gc);
    XFreePixmap(display, source);
}

void PixmapCanvas::DrawText(int left, int top, const std::string& text, const TFont& font,
                            Rgb color) {
    XftFont* xft = fonts_.Font(font);
    if (xft == nullptr || text.empty()) {
        return;
    }
    // The XftDraw is made on the first text, and SetClip then gives it the stored clip_ so text is
    // clipped like fills.
    if (draw_ == nullptr) {
        draw_ = XftDrawCreate(target_.display, target_.pixmap, target_.visual, target_.colormap);
        SetClip(clip_);
    }
    // Multiplying each 8-bit channel by 257 fills the 16-bit range: 0xFF gives 0xFFFF and 0x80
    // gives 0x8080. Alpha is fully opaque.
    const XRenderColor value{static_cast<unsigned short>(((color >> 16) & 0xFF) * 257),
                             static_cast<unsigned short>(((color >> 8) & 0xFF) * 257),
                             static_cast<unsigned short>((color & 0xFF) * 257), 0xFFFF};
    XftColor xftColor{};
    XftColorAllocValue(target_.display, target_.visual, target_.colormap, &value, &xftColor);
    // Xft draws at the baseline, so the font's ascent is added to make top the top of the text
    // line.
    XftDrawStringUtf8(draw_, &xftColor, xft, left, top + xft->ascent,
                      reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    XftColorFree(target_.display, target_.visual, target_.colormap, &xftColor);
}

// Measuring goes straight to the font cache and does not touch the pixmap.
int PixmapCanvas::TextWidth(const TFont& font, const std::string& text) {
    return fonts_.TextWidth(font, text);
}

int PixmapCanvas::LineHeight(const TFont& font) {
    return fonts_.LineHeight(font);
}
