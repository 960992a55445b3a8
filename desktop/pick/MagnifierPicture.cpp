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

std::uint32_t Swapped(std::uint32_t value) {
    return __builtin_bswap32(value);
}
std::uint16_t Swapped(std::uint16_t value) {
    return __builtin_bswap16(value);
}

template <typename Word> void FillWords(char* at, int count, Word value) {
    std::fill_n(reinterpret_cast<Word*>(at), count, value);
}

// Copies row `from` onto the `count` rows below it, clipped to the image. Each copy doubles
// the rows already done, so a band takes a few block copies instead of one per row.
void CopyRowDown(XImage* image, int from, int count) {
    const int last = std::min(from + count, image->height - 1);
    if (from < 0 || from >= last) {
        return;
    }
    const std::size_t line = static_cast<std::size_t>(image->bytes_per_line);
    char* source = image->data + static_cast<std::ptrdiff_t>(from) * image->bytes_per_line;
    const int rows = last - from + 1;
    for (int done = 1; done < rows;) {
        const int now = std::min(done, rows - done);
        std::memcpy(source + static_cast<std::size_t>(done) * line, source,
                    static_cast<std::size_t>(now) * line);
        done += now;
    }
}

// Writes spans through FillImageSpan: any layout.
struct AnyLayout {
    XImage* image;

    void Fill(int x, int y, int count, unsigned long pixel) const {
        FillImageSpan(image, x, y, count, pixel);
    }

    // Row `y`: the cells one after the other, `zoom` pixels each, unknown ones in `black`.
    void Band(int y, int zoom, const std::optional<unsigned long>* cells,
              unsigned long black) const {
        for (int column = 0; column < kMagnifiedCells; ++column) {
            const auto& pixel = cells[column];
            Fill(column * zoom, y, zoom, pixel ? *pixel : black);
        }
    }
};

// Writes spans of one pixel size straight into the bytes, inlined into the compose.
template <typename Word> struct WordLayout {
    XImage* image;
    bool swap;

    void Fill(int x, int y, int count, unsigned long pixel) const {
        const int from = std::max(x, 0);
        const int to = std::min(x + count, image->width);
        if (y < 0 || y >= image->height || from >= to) {
            return;
        }
        auto value = static_cast<Word>(pixel);
        if (swap) {
            value = Swapped(value);
        }
        FillWords(image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line +
                      static_cast<std::ptrdiff_t>(from) * static_cast<int>(sizeof(Word)),
                  to - from, value);
    }

    void Band(int y, int zoom, const std::optional<unsigned long>* cells,
              unsigned long black) const {
        if (y < 0 || y >= image->height || kMagnifiedCells * zoom > image->width) {
            return;
        }
        auto* at = reinterpret_cast<Word*>(image->data +
                                           static_cast<std::ptrdiff_t>(y) * image->bytes_per_line);
        for (int column = 0; column < kMagnifiedCells; ++column) {
            auto value = static_cast<Word>(cells[column] ? *cells[column] : black);
            if (swap) {
                value = Swapped(value);
            }
            at = std::fill_n(at, zoom, value);
        }
    }
};

// The runs of set dots in one row of a glyph, left to right, each written as one span.
struct DotRuns {
    int count = 0;
    std::array<int, (kGlyphWidth + 1) / 2> start{};
    std::array<int, (kGlyphWidth + 1) / 2> length{};
};

// For every row pattern, its runs: found once, not bit by bit at each compose.
constexpr std::array<DotRuns, 1U << kGlyphWidth> kDotRuns = [] {
    std::array<DotRuns, 1U << kGlyphWidth> table{};
    for (unsigned bits = 0; bits < table.size(); ++bits) {
        DotRuns& runs = table[bits];
        for (int column = 0; column < kGlyphWidth;) {
            if ((bits >> (kGlyphWidth - 1 - column) & 1) == 0) {
                ++column;
                continue;
            }
            int end = column + 1;
            while (end < kGlyphWidth && (bits >> (kGlyphWidth - 1 - end) & 1) != 0) {
                ++end;
            }
            runs.start[static_cast<std::size_t>(runs.count)] = column;
            runs.length[static_cast<std::size_t>(runs.count)] = end - column;
            ++runs.count;
            column = end;
        }
    }
    return table;
}();

bool SameCells(const MagnifierPicture& a, const MagnifierPicture& b, int row) {
    const int first = row * kMagnifiedCells;
    return std::equal(a.cells + first, a.cells + first + kMagnifiedCells, b.cells + first);
}

template <typename Layout>
ImageRows Compose(const Layout& layout, const MagnifierSize& size, const MagnifierPicture& picture,
                  const MagnifierPicture* before) {
    XImage* image = layout.image;
    const int zoom = size.zoom;
    const int grid = size.Grid();
    const int dot = size.glyphScale;
    const int penY = grid + (size.stripHeight - kGlyphHeight * dot) / 2;
    // Where the text lies within the black strip, a row of dots is one line written and copied
    // down; where it reaches past it (into the cells, at the smallest sizes), every line is
    // written, and nothing is written anew by parts.
    const bool withinStrip = penY >= grid && penY + kGlyphHeight * dot <= grid + size.stripHeight;
    if (before != nullptr &&
        (!withinStrip || before->black != picture.black || before->white != picture.white)) {
        before = nullptr;
    }
    ImageRows written{image->height, 0};
    const auto wrote = [&](int top, int bottom) {
        written.top = std::min(written.top, top);
        written.bottom = std::max(written.bottom, bottom);
    };

    // Each band of cells is one row written and copied down.
    for (int row = 0; row < kMagnifiedCells; ++row) {
        if (before != nullptr && SameCells(picture, *before, row)) {
            continue;
        }
        const int top = row * zoom;
        layout.Band(top, zoom, picture.cells + row * kMagnifiedCells, picture.black);
        CopyRowDown(image, top, zoom - 1);
        wrote(top, top + zoom);
        if (row != kMagnifiedRadius) {
            continue;
        }
        // The outline: black, with white inside it, so it shows on any colour; the middle of
        // the centre cell keeps the pixel's colour.
        const int centre = kMagnifiedRadius * zoom;
        for (int line = 0; line < 2 * size.outline; ++line) {
            const int first = centre + line;
            const int last = centre + zoom - 1 - line;
            if (last < first) {
                break;
            }
            const unsigned long colour = line < size.outline ? picture.black : picture.white;
            layout.Fill(first, first, last - first + 1, colour);
            layout.Fill(first, last, last - first + 1, colour);
            for (int y = first + 1; y < last; ++y) {
                layout.Fill(first, y, 1, colour);
                layout.Fill(last, y, 1, colour);
            }
        }
    }

    if (before != nullptr && before->centre == picture.centre) {
        return written;
    }
    // By parts, the strip's rows above and below the text are black already: only the text's
    // rows are written again.
    const int textHeight = kGlyphHeight * dot;
    if (before == nullptr) {
        layout.Fill(0, grid, grid, picture.black);
        CopyRowDown(image, grid, size.stripHeight - 1);
        wrote(grid, grid + size.stripHeight);
    } else {
        wrote(penY, penY + textHeight);
    }
    if (picture.centre == clUnreadablePixel) {
        if (before != nullptr) {
            layout.Fill(0, penY, grid, picture.black);
            CopyRowDown(image, penY, textHeight - 1);
        }
        return written;
    }
    // The glyphs' dots are squares of glyphScale, the glyphs glyphSpacing apart, centred.
    const std::string code = ColorToHtmlCode(picture.centre);
    std::array<const Glyph*, 16> glyphs{};
    const std::size_t length = std::min(code.size(), glyphs.size());
    for (std::size_t i = 0; i < length; ++i) {
        glyphs[i] = GlyphFor(code[i]);
    }
    const int advance = kGlyphWidth * dot + size.glyphSpacing;
    const int left = (grid - (static_cast<int>(code.size()) * advance - size.glyphSpacing)) / 2;
    for (int row = 0; row < kGlyphHeight; ++row) {
        const int top = penY + row * dot;
        for (int line = 0; line < (withinStrip ? 1 : dot); ++line) {
            if (before != nullptr) {
                layout.Fill(0, top + line, grid, picture.black);
            }
            for (std::size_t i = 0; i < length; ++i) {
                if (glyphs[i] == nullptr) {
                    continue;
                }
                const DotRuns& runs =
                    kDotRuns[(*glyphs[i])[static_cast<std::size_t>(row)] & (kDotRuns.size() - 1)];
                const int penX = left + static_cast<int>(i) * advance;
                for (int run = 0; run < runs.count; ++run) {
                    layout.Fill(penX + runs.start[run] * dot, top + line, runs.length[run] * dot,
                                picture.white);
                }
            }
        }
        if (withinStrip) {
            CopyRowDown(image, top, dot - 1);
        }
    }
    if (!withinStrip) {
        wrote(std::max(penY, 0), std::min(penY + kGlyphHeight * dot, image->height));
    }
    return written;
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
    const bool swap = image->byte_order != kHostImageByteOrder;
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

ImageRows ComposeMagnifier(XImage* image, const MagnifierSize& size,
                           const MagnifierPicture& picture, const MagnifierPicture* before) {
    const bool swap = image->byte_order != kHostImageByteOrder;
    switch (image->bits_per_pixel) {
    case 32:
        return Compose(WordLayout<std::uint32_t>{image, swap}, size, picture, before);
    case 16:
        return Compose(WordLayout<std::uint16_t>{image, swap}, size, picture, before);
    default:
        return Compose(AnyLayout{image}, size, picture, before);
    }
}
