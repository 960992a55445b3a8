// The magnifier's picture is written straight into the image's bytes: every layout a server may
// ask for must read back, through Xlib's own reader, as the pixels written and no others.
// Before Xlib, whose None macro would clash with GoogleTest's own.
#include <gtest/gtest.h>

#include "desktop/pick/MagnifierPicture.h"

#include <X11/Xutil.h>

#include "colour/TColor.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <vector>

namespace {

struct LayoutCase {
    int depth;
    int bitsPerPixel;
    int byteOrder;
};

const LayoutCase kLayouts[] = {
    {24, 32, LSBFirst}, {24, 32, MSBFirst}, {30, 32, MSBFirst}, {32, 32, LSBFirst},
    {16, 16, LSBFirst}, {16, 16, MSBFirst}, {15, 16, LSBFirst}, {24, 24, LSBFirst},
    {24, 24, MSBFirst}, {8, 8, LSBFirst},   {4, 4, MSBFirst},   {1, 1, LSBFirst},
};

// An image of the layout over `data`, which is sized to fit it.
XImage MakeImage(const LayoutCase& c, int width, int height, std::vector<std::uint32_t>& data) {
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.byte_order = c.byteOrder;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = c.byteOrder;
    image.bitmap_pad = 32;
    image.depth = c.depth;
    image.bits_per_pixel = c.bitsPerPixel;
    image.bytes_per_line = ((width * c.bitsPerPixel + 31) / 32) * 4;
    data.assign(static_cast<std::size_t>(image.bytes_per_line / 4 * height), 0);
    image.data = reinterpret_cast<char*>(data.data());
    EXPECT_NE(XInitImage(&image), 0);
    return image;
}

TEST(MagnifierPictureTest, SpansReadBackAsWrittenInEveryLayoutAndAreClippedToTheImage) {
    const LayoutCase cases[] = {
        {24, 32, LSBFirst}, {24, 32, MSBFirst}, {30, 32, MSBFirst}, {16, 16, LSBFirst},
        {16, 16, MSBFirst}, {24, 24, LSBFirst}, {24, 24, MSBFirst}, {8, 8, LSBFirst},
        {4, 4, MSBFirst},   {1, 1, LSBFirst},
    };
    constexpr int kWidth = 7;
    constexpr int kHeight = 3;
    constexpr int kBytesPerLine = 32; // 7 pixels of up to 32 bits
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.bitsPerPixel
                                        << " bits, byte order " << c.byteOrder);
        std::vector<std::uint32_t> data(64, 0);
        XImage image{};
        image.width = kWidth;
        image.height = kHeight;
        image.format = ZPixmap;
        image.data = reinterpret_cast<char*>(data.data());
        image.byte_order = c.byteOrder;
        image.bitmap_unit = 32;
        image.bitmap_bit_order = c.byteOrder;
        image.bitmap_pad = 32;
        image.depth = c.depth;
        image.bits_per_pixel = c.bitsPerPixel;
        image.bytes_per_line = kBytesPerLine;
        ASSERT_NE(XInitImage(&image), 0);
        const unsigned long pixel = 0x3A5B7C1DUL & ((1UL << c.depth) - 1);

        FillImageSpan(&image, 2, 1, 3, pixel);  // inside
        FillImageSpan(&image, -2, 0, 3, pixel); // past the left edge: column 0 only
        FillImageSpan(&image, 6, 2, 5, pixel);  // past the right edge: column 6 only
        FillImageSpan(&image, 0, 3, 7, pixel);  // below the image: nothing

        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool filled =
                    (y == 1 && x >= 2 && x < 5) || (y == 0 && x == 0) || (y == 2 && x == 6);
                EXPECT_EQ(XGetPixel(&image, x, y), filled ? pixel : 0UL) << x << "," << y;
            }
        }
        EXPECT_EQ(data[(kBytesPerLine * kHeight) / 4], 0u) << "written past the last row";
    }
}

} // namespace

namespace {

TEST(MagnifierPictureTest, PixelsReadAsXlibReadsThemInEveryLayout) {
    std::mt19937 random(27);
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.bitsPerPixel
                                        << " bits, byte order " << c.byteOrder);
        std::vector<std::uint32_t> data;
        XImage image = MakeImage(c, 9, 9, data);
        // Every bit set somewhere, those above the depth included.
        for (std::uint32_t& word : data) {
            word = static_cast<std::uint32_t>(random());
        }
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                EXPECT_EQ(ReadImagePixel(&image, x, y), XGetPixel(&image, x, y)) << x << "," << y;
            }
        }
    }
}

struct ChangeCase {
    const char* what;
    int cell;                           // the cell changed; -1 for none
    std::optional<unsigned long> pixel; // its new value
    TColor centre;                      // the new centre colour
};

// Composed by parts from one picture to the next, the image is byte for byte what a whole
// compose of the next writes, and the rows said to be written hold every byte that changed.
TEST(MagnifierPictureTest, ComposingByPartsWritesWhatAWholeComposeWrites) {
    const ChangeCase changes[] = {
        {"nothing", -1, std::nullopt, 0x336699},
        {"a corner cell", 0, 0x00FF00UL, 0x336699},
        {"the last cell", kMagnifiedCells * kMagnifiedCells - 1, 0x0000FFUL, 0x336699},
        {"the centre cell and code", kMagnifiedRadius * (kMagnifiedCells + 1), 0x123456UL,
         0x563412},
        {"a cell now unknown", 3 * kMagnifiedCells + 5, std::nullopt, 0x336699},
        {"only the code", -1, std::nullopt, 0x000000},
        {"the code gone", -1, std::nullopt, clUnreadablePixel},
    };
    const LayoutCase layouts[] = {{24, 32, LSBFirst}, {16, 16, MSBFirst}, {24, 24, LSBFirst}};
    // At 20 dpi the code reaches past its strip into the cells: every compose is whole there.
    const struct {
        double dpi;
        bool byParts;
    } densities[] = {{96.0, true}, {192.0, true}, {20.0, false}};
    for (const auto [dpi, byParts] : densities) {
        const MagnifierSize size = MagnifierSizeFor(dpi);
        for (const LayoutCase& layout : layouts) {
            for (const ChangeCase& change : changes) {
                SCOPED_TRACE(testing::Message()
                             << dpi << " dpi, " << layout.bitsPerPixel << " bits, " << change.what);
                std::array<std::optional<unsigned long>, kMagnifiedCells * kMagnifiedCells> cells{};
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    cells[i] = (i * 0x10305UL) & 0xFFFFUL;
                }
                cells[7].reset();
                auto next = cells;
                if (change.cell >= 0) {
                    next[static_cast<std::size_t>(change.cell)] = change.pixel;
                }
                const MagnifierPicture first{cells.data(), 0x336699, 0x0000UL, 0xFFFFUL};
                const MagnifierPicture second{next.data(), change.centre, 0x0000UL, 0xFFFFUL};

                std::vector<std::uint32_t> partsData;
                XImage parts =
                    MakeImage(layout, size.Grid(), size.Grid() + size.stripHeight, partsData);
                const ImageRows all = ComposeMagnifier(&parts, size, first);
                EXPECT_EQ(all.top, 0);
                EXPECT_EQ(all.bottom, parts.height);
                const std::vector<std::uint32_t> before = partsData;
                const ImageRows rows = ComposeMagnifier(&parts, size, second, &first);

                std::vector<std::uint32_t> wholeData;
                XImage whole =
                    MakeImage(layout, size.Grid(), size.Grid() + size.stripHeight, wholeData);
                ComposeMagnifier(&whole, size, second);
                EXPECT_EQ(partsData, wholeData);
                const std::size_t line = static_cast<std::size_t>(parts.bytes_per_line);
                for (int y = 0; y < parts.height; ++y) {
                    const bool changed =
                        std::memcmp(reinterpret_cast<const char*>(before.data()) + y * line,
                                    parts.data + y * line, line) != 0;
                    if (changed) {
                        EXPECT_TRUE(y >= rows.top && y < rows.bottom) << "row " << y;
                    }
                }
                if (change.cell < 0 && change.centre == 0x336699) {
                    EXPECT_EQ(rows.Empty(), byParts);
                }
            }
        }
    }
}

} // namespace
