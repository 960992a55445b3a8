#pragma once

#include <cstdint>

// A colour value: plain colours are 0x00BBGGRR (red in the low byte), system colours are
// 0x80000000 plus an index, clNone is 0x1FFFFFFF. Signed, as the windows' definitions store it.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u + static_cast<std::uint32_t>(index));
}

constexpr TColor clBlack = 0x00000000;
constexpr TColor clMaroon = 0x00000080;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clAqua = 0x00FFFF00;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;

constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);
constexpr TColor clInfoText = SystemColor(23);
constexpr TColor clInfoBk = SystemColor(24);

// The value a failed screen pixel read yields.
constexpr TColor clUnreadablePixel = static_cast<TColor>(0xFFFFFFFFu);
