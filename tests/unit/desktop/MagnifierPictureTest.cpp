// The magnifier's picture is written straight into the image's bytes: every layout a server may
// ask for must read back, through Xlib's own reader, as the pixels written and no others.
// Before Xlib, whose None macro would clash with GoogleTest's own.
#include <gtest/gtest.h>

#include "desktop/pick/MagnifierPicture.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <vector>

namespace {

struct LayoutCase {
    int depth;
    int bitsPerPixel;
    int byteOrder;
};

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
