#include "desktop/pick/MagnifierSize.h"

#include "desktop/pick/CodeGlyphs.h"

#include <algorithm>
#include <cmath>

namespace {

// "#RRGGBB": seven glyphs.
constexpr int kCodeLength = 7;

} // namespace

MagnifierSize MagnifierSizeFor(double dpi) {
    const double scale = dpi > 0 ? dpi / kMagnifierDesignDpi : 1.0;
    const auto scaled = [&](int value) {
        return std::max(1, static_cast<int>(std::lround(value * scale)));
    };
    MagnifierSize size{.zoom = scaled(11),
                       .stripHeight = scaled(20),
                       .border = scaled(1),
                       .outline = scaled(1),
                       .gap = scaled(12),
                       .glyphScale = scaled(2),
                       .glyphSpacing = scaled(2)};
    // Rounded apart, the code's dots could outgrow the cells above them (at 72 dpi, say):
    // "#RRGGBB" must fit the strip's width and height.
    const auto textWidth = [&] {
        return kCodeLength * (kGlyphWidth * size.glyphScale + size.glyphSpacing) -
               size.glyphSpacing;
    };
    while (size.glyphScale > 1 &&
           (textWidth() > size.Grid() || kGlyphHeight * size.glyphScale > size.stripHeight)) {
        --size.glyphScale;
    }
    while (size.glyphSpacing > 1 && textWidth() > size.Grid()) {
        --size.glyphSpacing;
    }
    return size;
}
