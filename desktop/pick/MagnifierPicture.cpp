#include "desktop/pick/MagnifierPicture.h"

#include "colour/ColorCodes.h"
#include "desktop/pick/CodeGlyphs.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kHostByteOrder = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

template <typename Word> void FillWords(char* at, int count, Word value) {
    std::fill_n(reinterpret_cast<Word*>(at), count, value);
}

// Copies row `from` onto the `count` rows from `to`, clipped to the image.
void CopyRow(XImage* image, int from, int to, int count) {
    const std::size_t length = static_cast<std::size_t>(image->bytes_per_line);
    const char* source = image->data + static_cast<std::ptrdiff_t>(from) * image->bytes_per_line;
    for (int y = std::max(to, 0); y < std::min(to + count, image->height); ++y) {
        std::memcpy(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line, source,
                    length);
    }
}

} // namespace

void FillImageSpan(XImage* image, int x, int y, int count, unsigned long pixel) {
    const int from = std::max(x, 0);
    const int to = std::min(x + count, image->width);
    if (y < 0 || y >= image->height || from >= to) {
        return;
    }
    count = to - from;
    char* row = image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    const bool swap = image->byte_order != kHostByteOrder;
    switch (image->bits_per_pixel) {
    case 32: {
        const auto value = static_cast<std::uint32_t>(pixel);
        FillWords(row + 4 * from, count, swap ? __builtin_bswap32(value) : value);
        return;
    }
    case 16: {
        const auto value = static_cast<std::uint16_t>(pixel);
        FillWords(row + 2 * from, count, swap ? __builtin_bswap16(value) : value);
        return;
    }
    case 8:
        std::memset(row + from, static_cast<int>(pixel & 0xFF), static_cast<std::size_t>(count));
        return;
    case 24: {
        const bool lsbFirst = image->byte_order == LSBFirst;
        const auto low = static_cast<char>(pixel & 0xFF);
        const auto middle = static_cast<char>(pixel >> 8 & 0xFF);
        const auto high = static_cast<char>(pixel >> 16 & 0xFF);
        for (char* at = row + 3 * from; count-- > 0; at += 3) {
            at[0] = lsbFirst ? low : high;
            at[1] = middle;
            at[2] = lsbFirst ? high : low;
        }
        return;
    }
    default:
        // Pixels smaller than a byte: rare enough to go through Xlib's own writer.
        for (int column = from; column < to; ++column) {
            XPutPixel(image, column, y, pixel);
        }
        return;
    }
}

void ComposeMagnifier(XImage* image, const MagnifierSize& size, const MagnifierPicture& picture) {
    const int zoom = size.zoom;
    const int grid = size.Grid();
    // Each band of cells is one row written and copied down.
    for (int row = 0; row < kMagnifiedCells; ++row) {
        const int top = row * zoom;
        for (int column = 0; column < kMagnifiedCells; ++column) {
            const auto& pixel = picture.cells[row * kMagnifiedCells + column];
            FillImageSpan(image, column * zoom, top, zoom, pixel ? *pixel : picture.black);
        }
        CopyRow(image, top, top + 1, zoom - 1);
    }
    // The outline: black, with white inside it, so it shows on any colour; the middle of the
    // centre cell keeps the pixel's colour.
    const int centre = kMagnifiedRadius * zoom;
    for (int line = 0; line < 2 * size.outline; ++line) {
        const int first = centre + line;
        const int last = centre + zoom - 1 - line;
        if (last < first) {
            break;
        }
        const unsigned long colour = line < size.outline ? picture.black : picture.white;
        FillImageSpan(image, first, first, last - first + 1, colour);
        FillImageSpan(image, first, last, last - first + 1, colour);
        for (int y = first + 1; y < last; ++y) {
            FillImageSpan(image, first, y, 1, colour);
            FillImageSpan(image, last, y, 1, colour);
        }
    }

    FillImageSpan(image, 0, grid, grid, picture.black);
    CopyRow(image, grid, grid + 1, size.stripHeight - 1);
    if (picture.centre == clUnreadablePixel) {
        return;
    }
    // The glyphs' dots are squares of glyphScale, the glyphs glyphSpacing apart, centred.
    const int dot = size.glyphScale;
    const std::string code = ColorToHtmlCode(picture.centre);
    std::array<const Glyph*, 16> glyphs{};
    const std::size_t length = std::min(code.size(), glyphs.size());
    for (std::size_t i = 0; i < length; ++i) {
        glyphs[i] = GlyphFor(code[i]);
    }
    const int advance = kGlyphWidth * dot + size.glyphSpacing;
    const int left = (grid - (static_cast<int>(code.size()) * advance - size.glyphSpacing)) / 2;
    const int penY = grid + (size.stripHeight - kGlyphHeight * dot) / 2;
    // Where the text lies within the black strip, a row of dots is one line written and copied
    // down; where it reaches past it, every line is written.
    const bool withinStrip = penY >= grid && penY + kGlyphHeight * dot <= grid + size.stripHeight;
    for (int row = 0; row < kGlyphHeight; ++row) {
        const int top = penY + row * dot;
        for (int line = 0; line < (withinStrip ? 1 : dot); ++line) {
            for (std::size_t i = 0; i < length; ++i) {
                if (glyphs[i] == nullptr) {
                    continue;
                }
                const unsigned bits = (*glyphs[i])[static_cast<std::size_t>(row)];
                const int penX = left + static_cast<int>(i) * advance;
                // Runs of set dots, each one span.
                for (int column = 0; column < kGlyphWidth;) {
                    if ((bits >> (kGlyphWidth - 1 - column) & 1) == 0) {
                        ++column;
                        continue;
                    }
                    int end = column + 1;
                    while (end < kGlyphWidth && (bits >> (kGlyphWidth - 1 - end) & 1) != 0) {
                        ++end;
                    }
                    FillImageSpan(image, penX + column * dot, top + line, (end - column) * dot,
                                  picture.white);
                    column = end;
                }
            }
        }
        if (withinStrip) {
            CopyRow(image, top, top + 1, dot - 1);
        }
    }
}
