/*
 * Maps a colour value to its colour-constant name by scanning a fixed table of sixteen plain
 * colours, twenty-five system colours and clNone. Each name is a view of a string literal, so the
 * view returned stays valid for the whole run.
 */
#include "colour/ColorNames.h"

#include <array>

namespace {

// One table row: the full 32-bit value and the name it is shown as.
struct NamedColor {
    TColor value;
    std::string_view name;
};

// Searched in this order; the first row with the value gives the name.
constexpr std::array<NamedColor, 42> kNamedColors{{
    {0x00000000, "clBlack"},
    {0x00000080, "clMaroon"},
    {0x00008000, "clGreen"},
    {0x00008080, "clOlive"},
    {0x00800000, "clNavy"},
    {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},
    {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},
    {0x0000FF00, "clLime"},
    {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},
    {0x00FF00FF, "clFuchsia"},
    {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},
    {SystemColor(0), "clScrollBar"},
    {SystemColor(1), "clBackground"},
    {SystemColor(2), "clActiveCaption"},
    {SystemColor(3), "clInactiveCaption"},
    {SystemColor(4), "clMenu"},
    {SystemColor(5), "clWindow"},
    {SystemColor(6), "clWindowFrame"},
    {SystemColor(7), "clMenuText"},
    {SystemColor(8), "clWindowText"},
    {SystemColor(9), "clCaptionText"},
    {SystemColor(10), "clActiveBorder"},
    {SystemColor(11), "clInactiveBorder"},
    {SystemColor(12), "clAppWorkSpace"},
    {SystemColor(13), "clHighlight"},
    {SystemColor(14), "clHighlightText"},
    {SystemColor(15), "clBtnFace"},
    {SystemColor(16), "clBtnShadow"},
    {SystemColor(17), "clGrayText"},
    {SystemColor(18), "clBtnText"},
    {SystemColor(19), "clInactiveCaptionText"},
    {SystemColor(20), "clBtnHighlight"},
    {SystemColor(21), "cl3DDkShadow"},
    {SystemColor(22), "cl3DLight"},
    {SystemColor(23), "clInfoText"},
    {SystemColor(24), "clInfoBk"},
    {0x1FFFFFFF, "clNone"},
}};

} // namespace

// All 32 bits are compared, top byte included: 0x00C0C0C0 gives "clSilver", SystemColor(5), which
// is 0x80000005, gives "clWindow", while 0x01C0C0C0 matches no row.
std::string_view ColorConstantName(TColor color) {
    for (const NamedColor& row : kNamedColors) {
        if (row.value == color) {
            return row.name;
        }
    }
    // An empty view is what callers test for when a value has no name.
    return {};
}
