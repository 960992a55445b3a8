#include "toolkit/SystemColors.h"

#include <array>

namespace {

// Indexed by the low bits of a system colour (0x80000000 + index).
constexpr std::array<Rgb, 25> kScheme = {
    0xD4D0C8, // clScrollBar
    0x3A6EA5, // clBackground
    0x0A246A, // clActiveCaption
    0x808080, // clInactiveCaption
    0xD4D0C8, // clMenu
    0xFFFFFF, // clWindow
    0x000000, // clWindowFrame
    0x000000, // clMenuText
    0x000000, // clWindowText
    0xFFFFFF, // clCaptionText
    0xD4D0C8, // clActiveBorder
    0xD4D0C8, // clInactiveBorder
    0x808080, // clAppWorkSpace
    0x0A246A, // clHighlight
    0xFFFFFF, // clHighlightText
    0xD4D0C8, // clBtnFace
    0x808080, // clBtnShadow
    0x808080, // clGrayText
    0x000000, // clBtnText
    0xD4D0C8, // clInactiveCaptionText
    0xFFFFFF, // clBtnHighlight
    0x404040, // cl3DDkShadow
    0xD4D0C8, // cl3DLight
    0x000000, // clInfoText
    0xFFFFE1, // clInfoBk
};

} // namespace

Rgb ResolveColor(TColor color) {
    const auto value = static_cast<std::uint32_t>(color);
    if ((value & 0xFF000000u) == 0x80000000u && (value & 0x00FFFFFFu) < kScheme.size()) {
        return kScheme[value & 0x00FFFFFFu];
    }
    return ((value & 0xFFu) << 16) | (value & 0xFF00u) | ((value >> 16) & 0xFFu);
}
