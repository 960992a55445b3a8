#include "resources/WindowIcons.h"

#include "resources/ProgramIcon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(WindowIcons, OffersFourSizesSmallestFirstWithTheWindowIconAt32) {
    const std::span<const WindowIcon> icons = WindowIcons();
    ASSERT_EQ(icons.size(), 4u);
    const int sizes[] = {16, 32, 48, 64};
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].width, sizes[i]);
        EXPECT_EQ(icons[i].height, sizes[i]);
        EXPECT_EQ(icons[i].pixels.size(), static_cast<std::size_t>(sizes[i] * sizes[i]));
    }
    EXPECT_TRUE(std::ranges::equal(icons[1].pixels, ProgramIcon().pixels))
        << "the 32-pixel size is not the window icon";
}

// The renders are the icon in the right channel order: a clear background, a figure and a
// pencil covering part of it, the pencil yellow (in BGR order it would come out light blue).
TEST(WindowIcons, RendersShowTheYellowPencilOnAClearBackground) {
    for (const WindowIcon& icon : WindowIcons()) {
        if (icon.width == 32) {
            continue;
        }
        SCOPED_TRACE(icon.width);
        const int n = icon.width * icon.height;
        EXPECT_EQ(Picture::Alpha(icon.At(0, 0)), 0);
        EXPECT_EQ(Picture::Alpha(icon.At(icon.width - 1, icon.height - 1)), 0);
        // Edges are smoothed: a pixel at least half covered counts as drawn.
        int drawn = 0;
        int yellow = 0;
        for (std::uint32_t p : icon.pixels) {
            drawn += Picture::Alpha(p) >= 128;
            yellow += Picture::Alpha(p) == 255 && Picture::Red(p) >= 200 &&
                      Picture::Green(p) >= 170 && Picture::Blue(p) <= 80;
        }
        EXPECT_GT(drawn, n / 5);
        EXPECT_LT(drawn, n * 3 / 4);
        EXPECT_GE(yellow, n / 100);
    }
}

// Scaled down whole, the picture blurs at 16 pixels into a few half-covered coloured pixels. The
// 16-pixel size is drawn on its own pixel grid instead: every pixel is clear or solid, and the
// pencil's red gem shows.
TEST(WindowIcons, TheSmallestIsDrawnOnItsPixelGridWithTheRedGem) {
    const WindowIcon& icon = WindowIcons().front();
    ASSERT_EQ(icon.width, 16);
    int halfCovered = 0;
    int red = 0;
    for (std::uint32_t p : icon.pixels) {
        const int alpha = Picture::Alpha(p);
        halfCovered += alpha != 0 && alpha != 255;
        red += alpha == 255 && Picture::Red(p) >= 200 && Picture::Green(p) <= 60 &&
               Picture::Blue(p) <= 60;
    }
    EXPECT_EQ(halfCovered, 0);
    EXPECT_GE(red, 4);
}

} // namespace
