/*
 * Checks each text form of a colour on samples and edge values: the html code and bare hex triple,
 * decimal components, the Delphi constant text, and MixColor/SplitColor packing. Plain colours are
 * stored as 0x00BBGGRR, so their html code reverses the byte order. Values with the top byte set,
 * clNone and the unreadable-pixel marker are checked for their names or their full value.
 */
#include "colour/ColorCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Lets a 32-bit unsigned literal such as 0x80000000 stand as a TColor in the tables' brace
// initialisers.
constexpr TColor Bits(std::uint32_t value) {
    return static_cast<TColor>(value);
}

struct ColorTexts {
    TColor color;
    const char* html;
    const char* red;
    const char* green;
    const char* blue;
    const char* constant;
};

// 0x00563412 gives #123456 and components 18, 52, 86. Named plain colours give their name; the
// rest give '$' and all eight hex digits of the value.
constexpr ColorTexts kColorTexts[] = {
    {0x00000000, "#000000", "0", "0", "0", "clBlack"},
    {0x000000FF, "#FF0000", "255", "0", "0", "clRed"},
    {0x00FF0000, "#0000FF", "0", "0", "255", "clBlue"},
    {0x00000080, "#800000", "128", "0", "0", "clMaroon"},
    {0x00C0C0C0, "#C0C0C0", "192", "192", "192", "clSilver"},
    {0x00FFFFFF, "#FFFFFF", "255", "255", "255", "clWhite"},
    {0x00563412, "#123456", "18", "52", "86", "$00563412"},
    {0x00010203, "#030201", "3", "2", "1", "$00010203"},
    {0x00ABCDEF, "#EFCDAB", "239", "205", "171", "$00ABCDEF"},
};

TEST(ColorCodes, EveryTextOfSampleColors) {
    for (const ColorTexts& row : kColorTexts) {
        SCOPED_TRACE(testing::Message() << "colour 0x" << std::hex << row.color);
        const TRgb rgb = SplitColor(row.color);
        EXPECT_EQ(ColorToHtmlCode(row.color), row.html);
        // The triple is the html code without its '#'.
        EXPECT_EQ(ColorToHexTriple(row.color), std::string(row.html).substr(1));
        EXPECT_EQ(ComponentToText(rgb.red), row.red);
        EXPECT_EQ(ComponentToText(rgb.green), row.green);
        EXPECT_EQ(ComponentToText(rgb.blue), row.blue);
        EXPECT_EQ(ColorToDelphiCode(row.color), row.constant);
        // Mixing the split components must rebuild the row's value exactly.
        EXPECT_EQ(MixColor(rgb.red, rgb.green, rgb.blue), row.color);
    }
}

TEST(ColorCodes, ComponentTextHasNoPadding) {
    EXPECT_EQ(ComponentToText(7), "7");
    EXPECT_EQ(ComponentToText(9), "9");
    EXPECT_EQ(ComponentToText(10), "10");
    EXPECT_EQ(ComponentToText(99), "99");
    EXPECT_EQ(ComponentToText(100), "100");
}

// Only exact values are named: 0x00C0C0C1 is one above clSilver and still shows as a value.
TEST(ColorCodes, OneStepFromNamedColorHasNoName) {
    EXPECT_EQ(ColorToDelphiCode(0x00000001), "$00000001");
    EXPECT_EQ(ColorToDelphiCode(0x00C0C0C1), "$00C0C0C1");
}

TEST(ColorCodes, MixColorPutsRedInTheLowByte) {
    const TColor orange = MixColor(255, 128, 0);
    EXPECT_EQ(orange, 0x000080FF);
    EXPECT_EQ(ColorToHtmlCode(orange), "#FF8000");
    EXPECT_EQ(ColorToDelphiCode(orange), "$000080FF");
}

// Only the low eight bits of each argument count: 261 gives 5 and -1 gives 255. For the last call,
// -256 and 512 give 0, and blue 0x12345678 gives 0x78.
TEST(ColorCodes, MixColorKeepsOnlyTheLowEightBits) {
    EXPECT_EQ(MixColor(256 + 5, 0, 0), 0x00000005);
    EXPECT_EQ(MixColor(0, 256 + 5, 0), 0x00000500);
    EXPECT_EQ(MixColor(0, 0, 256 + 5), 0x00050000);
    EXPECT_EQ(MixColor(-1, 0, 0), 0x000000FF);
    EXPECT_EQ(MixColor(0, -1, 0), 0x0000FF00);
    EXPECT_EQ(MixColor(0, 0, -1), 0x00FF0000);
    EXPECT_EQ(MixColor(-256, 512, 0x12345678), 0x00780000);
}

// The top byte is dropped: 0xFF563412 splits as 0x12, 0x34, 0x56. clBtnFace splits to its low
// byte, 15, as red, and clNone to all 255s.
TEST(ColorCodes, SplitColorIgnoresTheTopByte) {
    EXPECT_EQ(SplitColor(Bits(0xFF563412)), (TRgb{0x12, 0x34, 0x56}));
    EXPECT_EQ(SplitColor(Bits(0x80FFFFFF)), (TRgb{255, 255, 255}));
    EXPECT_EQ(SplitColor(clNone), (TRgb{255, 255, 255}));
    EXPECT_EQ(SplitColor(clBtnFace), (TRgb{15, 0, 0}));
}

struct NamedValue {
    TColor color;
    const char* constant;
};

TEST(ColorCodes, SystemColorsAndNoneHaveNames) {
    // 0x80000019 is one past the last system name and 0x7FFFFFFF has no name, so both are shown in
    // full.
    const NamedValue cases[] = {
        {Bits(0x80000000), "clScrollBar"}, {Bits(0x8000000F), "clBtnFace"},
        {Bits(0x80000018), "clInfoBk"},    {0x1FFFFFFF, "clNone"},
        {Bits(0x80000019), "$80000019"},   {Bits(0x7FFFFFFF), "$7FFFFFFF"},
    };
    for (const NamedValue& row : cases) {
        EXPECT_EQ(ColorToDelphiCode(row.color), row.constant);
    }
    // The named constants in the header agree with the name table.
    EXPECT_EQ(ColorToDelphiCode(clWindow), "clWindow");
    EXPECT_EQ(ColorToDelphiCode(clWindowText), "clWindowText");
    EXPECT_EQ(ColorToDelphiCode(clBtnShadow), "clBtnShadow");
    EXPECT_EQ(ColorToDelphiCode(clBtnText), "clBtnText");
    EXPECT_EQ(ColorToDelphiCode(clBtnHighlight), "clBtnHighlight");
    EXPECT_EQ(ColorToDelphiCode(clInfoText), "clInfoText");
}

TEST(ColorCodes, EverySystemIndexHasItsOwnName) {
    // In index order: a name moved to another index names the wrong platform colour.
    const char* const names[] = {
        "clScrollBar",    "clBackground",  "clActiveCaption", "clInactiveCaption",
        "clMenu",         "clWindow",      "clWindowFrame",   "clMenuText",
        "clWindowText",   "clCaptionText", "clActiveBorder",  "clInactiveBorder",
        "clAppWorkSpace", "clHighlight",   "clHighlightText", "clBtnFace",
        "clBtnShadow",    "clGrayText",    "clBtnText",       "clInactiveCaptionText",
        "clBtnHighlight", "cl3DDkShadow",  "cl3DLight",       "clInfoText",
        "clInfoBk"};
    // The 25 names cover indexes 0 to 24 of SystemColor. As the check below shows, index 25 gives
    // the unnamed 0x80000019.
    for (int index = 0; index < static_cast<int>(std::size(names)); ++index) {
        EXPECT_EQ(ColorToDelphiCode(SystemColor(index)), names[index]) << "system index " << index;
    }
    // Past the named ones: the value itself.
    EXPECT_EQ(ColorToDelphiCode(SystemColor(25)), "$80000019");
}

TEST(ColorCodes, UnreadablePixelShowsWhiteAndItsFullValue) {
    // The html code and triple show white, but the constant shows $FFFFFFFF, unlike plain white,
    // which is clWhite.
    EXPECT_EQ(ColorToHtmlCode(clUnreadablePixel), "#FFFFFF");
    EXPECT_EQ(ColorToHexTriple(clUnreadablePixel), "FFFFFF");
    EXPECT_EQ(ColorToDelphiCode(clUnreadablePixel), "$FFFFFFFF");
}

} // namespace
