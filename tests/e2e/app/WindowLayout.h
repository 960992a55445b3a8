#pragma once

// Where things are in the program's windows, in client coordinates, as its window definitions
// place them: the tests aim at these and read pixels there.

struct ClientPoint {
    int x = 0;
    int y = 0;
};

struct ClientRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    ClientPoint Centre() const { return {x + width / 2, y + height / 2}; }
    ClientPoint At(int dx, int dy) const { return {x + dx, y + dy}; }
    int Right() const { return x + width - 1; }
    int Bottom() const { return y + height - 1; }
};

namespace MainLayout {

inline constexpr int kClientWidth = 299;
inline constexpr int kClientHeight = 161;

// GroupBox1 (8,8): the current colour and its sliders.
inline constexpr ClientRect kColorBox2{8 + 8, 8 + 16, 65, 33};
// GroupBox2 (104,8): the code fields.
inline constexpr ClientRect kHtml{104 + 72, 8 + 16, 105, 16};
inline constexpr ClientRect kDelphi{104 + 72, 8 + 40, 105, 16};
inline constexpr ClientRect kRed{104 + 72, 8 + 66, 33, 16};
inline constexpr ClientRect kGreen{104 + 108, 8 + 66, 33, 16};
inline constexpr ClientRect kBlue{104 + 144, 8 + 66, 33, 16};
// GroupBox3 (8,112): the spectrum strip and the sampling swatch.
inline constexpr ClientRect kStrip{8 + 8, 112 + 15, 233, 18};
inline constexpr ClientRect kSwatch{8 + 248, 112 + 15, 22, 10};
// Bare background: left of the group boxes, and inside GroupBox1 right of its controls.
inline constexpr ClientPoint kFormBackground{3, 60};
inline constexpr ClientPoint kGroupBoxBackground{8 + 78, 8 + 60};

// The decorated panel `main` (456,48), shown only when the window is maximised.
inline constexpr ClientRect kMainPanel{456, 48, 185, 177};
inline constexpr ClientRect kTitleStrip{456 + 4, 48 + 3, 178, 41}; // Panel4
// A spot of Panel4's own colour: inside its bevels, clear of the icon and the labels.
inline constexpr ClientPoint kTitleStripFace{456 + 4 + 44, 48 + 3 + 18};
inline constexpr ClientRect kCloseCross{456 + 4 + 166, 48 + 3 + 2, 6, 11};   // Label8 "x"
inline constexpr ClientRect kAboutButton{456 + 8 + 3, 48 + 127 + 3, 75, 14}; // in Panel5
inline constexpr ClientRect kExitButton{456 + 96 + 3, 48 + 127 + 3, 75, 14}; // in Panel1
// Shape1 (456,48) 186x178 lies one pixel right of and below `main`.
inline constexpr ClientRect kShape{456, 48, 186, 178};

} // namespace MainLayout

namespace AboutLayout {

inline constexpr int kClientWidth = 186;
inline constexpr int kClientHeight = 178;

// Panel4 (4,3) is the title strip, as in the main window's panel.
inline constexpr ClientPoint kTitleStripFace{4 + 44, 3 + 18};
// Image1 (7,4) 32x32 in Panel4.
inline constexpr ClientPoint kIconCentre{4 + 7 + 16, 3 + 4 + 16};
inline constexpr ClientRect kOkayButton{52 + 3, 151 + 3, 75, 14}; // in Panel1
inline constexpr ClientRect kWebAddress{80, 128, 97, 15};         // Panel7

} // namespace AboutLayout

// The colours the windows draw with.
namespace Colors {
inline constexpr unsigned kBtnFace = 0xD4D0C8;
inline constexpr unsigned kBtnShadow = 0x808080;
inline constexpr unsigned kBtnHighlight = 0xFFFFFF;
inline constexpr unsigned kBlack = 0x000000;
inline constexpr unsigned kWhite = 0xFFFFFF;
inline constexpr unsigned kSilver = 0xC0C0C0;
inline constexpr unsigned kTitleStrip = 0x336699;
} // namespace Colors
