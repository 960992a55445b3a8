// The spectrum strip as the screen shows it: its 200 picture columns stretched over 233 screen
// columns, every screen pixel of the border, the frame and the reference colours exact.
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"

#include <cstdint>
#include <string>

namespace {

using namespace MainLayout;

constexpr int kPictureWidth = 200;

// The picture column a screen column shows: the one under the screen pixel's centre.
int PictureColumn(int screenColumn) {
    return static_cast<int>((screenColumn + 0.5) * kPictureWidth / kStrip.width);
}

struct Reference {
    int column, row;
    std::uint32_t color;
};
constexpr Reference kReferences[] = {
    {3, 8, 0xE42A2B},   {27, 8, 0xEFD800},  {63, 8, 0x01A75F},  {99, 8, 0x00B7EF},
    {123, 8, 0x2F479D}, {135, 8, 0x4F1180}, {159, 8, 0xC1007F}, {195, 8, 0xDD012F},
    {3, 3, 0xF1C098},   {3, 14, 0x784647},
};

// What the picture holds exactly at (column, row), where its layout fixes it.
std::optional<std::uint32_t> FixedColor(int column, int row) {
    if (row < 2 || row > 15 || column < 2 || column > 197) {
        return Colors::kSilver;
    }
    if (row == 2 || row == 15 || column == 2 || column == 197) {
        return Colors::kBlack;
    }
    for (const Reference& r : kReferences) {
        if (r.column == column && r.row == row) {
            return r.color;
        }
    }
    return std::nullopt;
}

TEST(StripColorsE2eTest, EveryScreenPixelOfTheBorderFrameAndReferencesIsExact) {
    TincturoSession session;
    ASSERT_TRUE(session.Ready());
    ASSERT_TRUE(session.Start());
    ASSERT_TRUE(session.WaitUntilShown());
    // Nothing of ours over the strip: no hint, no preview of a move.
    session.Input().MoveTo(2, 2);

    const RootPoint origin = session.ToRoot({kStrip.x, kStrip.y});
    const RootSnapshot shot(session.X(), origin.x, origin.y, kStrip.width, kStrip.height);
    ASSERT_TRUE(shot.Valid());
    int referencePixels[std::size(kReferences)] = {};
    for (int y = 0; y < kStrip.height; ++y) {
        for (int x = 0; x < kStrip.width; ++x) {
            const int column = PictureColumn(x);
            const std::optional<std::uint32_t> expected = FixedColor(column, y);
            if (!expected) {
                continue;
            }
            EXPECT_EQ(PixelText(shot.At(origin.x + x, origin.y + y)), PixelText(*expected))
                << "screen +" << x << ",+" << y << " shows picture column " << column;
            for (std::size_t i = 0; i < std::size(kReferences); ++i) {
                if (kReferences[i].column == column && kReferences[i].row == y) {
                    ++referencePixels[i];
                }
            }
        }
    }
    // 233 columns for 200: each picture column is drawn once or twice.
    for (std::size_t i = 0; i < std::size(kReferences); ++i) {
        EXPECT_GE(referencePixels[i], 1) << "column " << kReferences[i].column << " not drawn";
        EXPECT_LE(referencePixels[i], 2) << "column " << kReferences[i].column;
    }
}

} // namespace
