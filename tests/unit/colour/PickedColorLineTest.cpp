/*
 * Checks the line PickedColorLine writes for each PickFormat. Html gives #RRGGBB, Delphi the named
 * or '$' constant, and Rgb the three decimal components separated by spaces. All joins those three
 * with tabs, in that order.
 */
#include "colour/PickedColorLine.h"

#include <gtest/gtest.h>

namespace {

struct PickedLineCase {
    TColor color;
    PickFormat format;
    const char* line;
};

// A named constant and a plain value, with a zero and a three-digit component, in every format.
constexpr PickedLineCase kPickedLines[] = {
    {0x00563412, PickFormat::Html, "#123456"},
    {0x00563412, PickFormat::Delphi, "$00563412"},
    {0x00563412, PickFormat::Rgb, "18 52 86"},
    {0x00563412, PickFormat::All, "#123456\t$00563412\t18 52 86"},
    {0x000000FF, PickFormat::Html, "#FF0000"},
    {0x000000FF, PickFormat::Delphi, "clRed"},
    {0x000000FF, PickFormat::Rgb, "255 0 0"},
    {0x000000FF, PickFormat::All, "#FF0000\tclRed\t255 0 0"},
    {0x00000000, PickFormat::All, "#000000\tclBlack\t0 0 0"},
};

TEST(PickedColorLine, EachFormatOfSampleColors) {
    for (const PickedLineCase& row : kPickedLines) {
        // The format is printed as its integer, so a failing row shows which enumerator it used.
        EXPECT_EQ(PickedColorLine(row.color, row.format), row.line)
            << "colour 0x" << std::hex << row.color << ", format " << static_cast<int>(row.format);
    }
}

} // namespace
