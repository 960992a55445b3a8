/*
 * Draws for the toolkit into whatever FLTK is currently drawing: colour fills, ARGB pixel blocks
 * and text in the FltkFonts faces. At most one clip of this canvas is on FLTK's clip stack at a
 * time. Each SetClip replaces it, and destruction pops it.
 */
#include "fltk/FltkCanvas.h"

#include "desktop/screen/SolidColor.h"
#include "fltk/FltkFonts.h"

#include <FL/Fl_RGB_Image.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <vector>

FltkCanvas::~FltkCanvas() {
    if (clipPushed_) {
        fl_pop_clip();
    }
}

void FltkCanvas::SetClip(const TRect& clip) {
    if (clipPushed_) {
        fl_pop_clip();
    }
    fl_push_clip(clip.Left, clip.Top, clip.Width, clip.Height);
    clipPushed_ = true;
}

void FltkCanvas::FillRect(const TRect& r, Rgb color) {
    if (r.IsEmpty()) {
        return;
    }
    // Rgb is packed as 0xRRGGBB. For 0x336699 this gives red 0x33, green 0x66 and blue 0x99.
    fl_color(static_cast<uchar>(color >> 16), static_cast<uchar>(color >> 8),
             static_cast<uchar>(color));
    // FLTK dithers a colour fill on screens of 16 bits or fewer; a swatch must be one pixel
    // value, the nearest the screen has, so that picking it back gives the colour it shows.
    if (fl_visual->depth <= 16) {
        const unsigned long pixel =
            fl_visual->c_class == TrueColor
                ? NearestTrueColorPixel(fl_visual->red_mask, fl_visual->green_mask,
                                        fl_visual->blue_mask, color)
                : NearestMappedPixel(fl_display, fl_colormap, color);
        // Set after fl_color, so fl_rectf draws with this exact pixel rather than FLTK's choice.
        SetForegroundPixel(fl_display, fl_gc, pixel);
    }
    fl_rectf(r.Left, r.Top, r.Width, r.Height);
}

void FltkCanvas::DrawPixels(int left, int top, int width, int height, const std::uint32_t* argb) {
    const std::size_t count = static_cast<std::size_t>(width) * height;
    bool opaque = true;
    // One pixel with alpha below 0xFF sends the whole block as 4-byte RGBA; a fully opaque block
    // goes as 3-byte RGB. A 2x2 block takes 12 or 16 bytes.
    for (std::size_t i = 0; i < count && opaque; ++i) {
        opaque = (argb[i] >> 24) == 0xFF;
    }
    const int depth = opaque ? 3 : 4;
    std::vector<uchar> bytes(count * depth);
    for (std::size_t i = 0; i < count; ++i) {
        uchar* p = &bytes[i * depth];
        p[0] = static_cast<uchar>(argb[i] >> 16);
        p[1] = static_cast<uchar>(argb[i] >> 8);
        p[2] = static_cast<uchar>(argb[i]);
        if (!opaque) {
            p[3] = static_cast<uchar>(argb[i] >> 24);
        }
    }
    if (opaque) {
        fl_draw_image(bytes.data(), left, top, width, height, 3);
        return;
    }
    // The bytes outlive the image, since both end with this call; the image blends them with what
    // lies beneath.
    Fl_RGB_Image image(bytes.data(), width, height, 4);
    image.draw(left, top);
}

void FltkCanvas::DrawText(int left, int top, const std::string& text, const TFont& font,
                          Rgb color) {
    fl_color(static_cast<uchar>(color >> 16), static_cast<uchar>(color >> 8),
             static_cast<uchar>(color));
    // DrawTextLine selects the font and turns top into the baseline; only the colour is set here.
    DrawTextLine(left, top, text, font);
}

int FltkCanvas::TextWidth(const TFont& font, const std::string& text) {
    return MeasureText(font, text).Width;
}

int FltkCanvas::LineHeight(const TFont& font) {
    return MeasureText(font, {}).Height;
}
