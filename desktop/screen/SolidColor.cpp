/*
 * Chooses a pixel value for an RGB colour. On true-colour visuals each channel is rounded to its
 * mask's levels; through a colour map the server is asked, and its answer is cached for the whole
 * process, keyed by colormap and colour.
 */
#include "desktop/screen/SolidColor.h"

#include <X11/Xlib.h>

#include <map>
#include <utility>

namespace {

unsigned long NearestLevel(unsigned long mask, std::uint32_t channel) {
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1) == 0) {
        ++shift;
    }
    const unsigned long levels = mask >> shift;
    // With mask 0xF800 the shift is 11 and there are 31 levels; channel 200 gives (6200+127)/255 =
    // 24, placed at 0xC000.
    return ((channel * levels + 127) / 255) << shift;
}

} // namespace

unsigned long NearestTrueColorPixel(unsigned long redMask, unsigned long greenMask,
                                    unsigned long blueMask, std::uint32_t rgb) {
    // Nearly every screen: eight bits a channel, laid out as the value is.
    if (redMask == 0xFF0000 && greenMask == 0xFF00 && blueMask == 0xFF) {
        return rgb & 0xFFFFFF;
    }
    return NearestLevel(redMask, rgb >> 16 & 0xFF) | NearestLevel(greenMask, rgb >> 8 & 0xFF) |
           NearestLevel(blueMask, rgb & 0xFF);
}

unsigned long NearestMappedPixel(XDisplay* display, unsigned long colormap, std::uint32_t rgb) {
    static std::map<std::pair<unsigned long, std::uint32_t>, unsigned long> allocated;
    const auto key = std::make_pair(colormap, rgb);
    if (auto it = allocated.find(key); it != allocated.end()) {
        return it->second;
    }
    XColor color{};
    // Multiplying by 0x101 spreads 8 bits over XColor's 16, so 0xFF becomes 0xFFFF.
    color.red = static_cast<unsigned short>((rgb >> 16 & 0xFF) * 0x101);
    color.green = static_cast<unsigned short>((rgb >> 8 & 0xFF) * 0x101);
    color.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    color.flags = DoRed | DoGreen | DoBlue;
    const unsigned long pixel =
        XAllocColor(display, colormap, &color) ? color.pixel : BlackPixel(display, 0);
    // A failed allocation is cached as black too, so a full map is not asked again for that
    // colour.
    allocated.emplace(key, pixel);
    return pixel;
}

void SetForegroundPixel(XDisplay* display, _XGC* gc, unsigned long pixel) {
    XSetForeground(display, gc, pixel);
}
