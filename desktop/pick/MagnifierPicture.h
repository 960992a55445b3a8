#pragma once

// Inside desktop/ only: the magnifier's whole picture, composed on our side into one image, so
// that a pointer move costs the server one request instead of a hundred and more.

#include "colour/TColor.h"
#include "desktop/pick/MagnifierSize.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

inline constexpr int kHostImageByteOrder =
    std::endian::native == std::endian::little ? LSBFirst : MSBFirst;

// Writes `count` pixels of the raw value `pixel` into row `y` of `image` from column `x`, in the
// image's own layout (its bits per pixel and byte order).
void FillImageSpan(XImage* image, int x, int y, int count, unsigned long pixel);

// The raw value of the pixel at (x, y), as XGetPixel gives it, read straight from the bytes for
// the usual layouts (8, 16, 24 and 32 bits per pixel, either byte order). Inline: the screen
// read takes one per cell.
inline unsigned long ReadImagePixel(const XImage* image, int x, int y) {
    const auto* row = reinterpret_cast<const unsigned char*>(image->data) +
                      static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
    const bool swap = image->byte_order != kHostImageByteOrder;
    unsigned long pixel = 0;
    switch (image->bits_per_pixel) {
    case 32: {
        std::uint32_t value = 0;
        std::memcpy(&value, row + 4 * x, sizeof value);
        pixel = swap ? __builtin_bswap32(value) : value;
        break;
    }
    case 16: {
        std::uint16_t value = 0;
        std::memcpy(&value, row + 2 * x, sizeof value);
        pixel = swap ? __builtin_bswap16(value) : value;
        break;
    }
    case 8:
        pixel = row[x];
        break;
    case 24: {
        const unsigned char* at = row + 3 * x;
        pixel = image->byte_order == LSBFirst ? at[0] | static_cast<unsigned long>(at[1]) << 8 |
                                                    static_cast<unsigned long>(at[2]) << 16
                                              : at[2] | static_cast<unsigned long>(at[1]) << 8 |
                                                    static_cast<unsigned long>(at[0]) << 16;
        break;
    }
    default:
        // Pixels smaller than a byte: Xlib's own reader.
        return XGetPixel(const_cast<XImage*>(image), x, y);
    }
    // Bits above the depth are no part of the pixel.
    return image->depth >= 32 ? pixel : pixel & ((1UL << image->depth) - 1);
}

struct MagnifierPicture {
    // The raw screen pixel of each cell, row by row; nothing where it is unknown (drawn black).
    const std::optional<unsigned long>* cells;
    // The centre's colour, written in the strip; clUnreadablePixel for none.
    TColor centre;
    unsigned long black;
    unsigned long white;
};

// The image rows [top, bottom) that a compose wrote; none when top >= bottom.
struct ImageRows {
    int top;
    int bottom;

    bool Empty() const { return top >= bottom; }
};

// The whole window (Grid() x Grid() + stripHeight): the cells at size.zoom, the centre cell's
// outline (black lines, then white ones inside), and the centre's HTML code in white dots of
// size.glyphScale on a black strip below the cells, centred. Given the picture the image holds
// already (`before`), only the bands of cells and the strip that differ are written again; the
// image then holds exactly what a whole compose would write. Returns the rows written.
ImageRows ComposeMagnifier(XImage* image, const MagnifierSize& size,
                           const MagnifierPicture& picture,
                           const MagnifierPicture* before = nullptr);
