#pragma once

#include "toolkit/Canvas.h"

#include <span>
#include <string_view>

// The drawing of the classic light-grey controls the program has always shown (scroll bars,
// fields, the error box's button): frames made of rings from a 24-step grey ramp, the dotted
// focus rectangle and pixel-exact filled polygons and thin lines. Every routine paints whole
// pixels with Canvas::FillRect or DrawPixels, so each backend shows the same pixels.

// The grey ramp: step 'A' is black, 'X' white.
Rgb GreyRamp(char step);

// The named colours of that palette.
namespace FrameColor {
inline constexpr Rgb Black = 0x000000;
inline constexpr Rgb White = 0xFFFFFF;
inline constexpr Rgb Red = 0xFF0000;
inline constexpr Rgb Dark3 = 0x555555;      // step 'H'
inline constexpr Rgb Dark2 = 0x959595;      // step 'N': a scroll bar's trough
inline constexpr Rgb Background = 0xC0C0C0; // step 'R': windows, buttons, a scroll bar's thumb
inline constexpr Rgb Light3 = 0xF5F5F5;     // step 'W'
} // namespace FrameColor

// The box kinds the controls use. Up and Down have a two-pixel frame, the thin ones one pixel.
enum class TFrameBox { Flat, Up, Down, ThinUp, ThinDown };

// The width of the box's frame on each side: its content starts this far in.
int FrameInset(TFrameBox box);
// Paints the box: its frame, then `fill` inside it (Flat: all of it). A frame is rings of
// grey steps, outermost first, each painted bottom line (full width), right line, top line and
// left line in that order, so the corners go to the lines painted first.
void DrawBox(Canvas& canvas, TFrameBox box, const TRect& rect, Rgb fill);
// The colour of the focus rectangle on a control of the given background: black unless the
// background is too dark to show it, then white.
Rgb FocusColor(Rgb background);
// The focus mark of a control drawn as `box` over `rect`: a dotted rectangle just inside the
// box's frame, in FocusColor(background).
void DrawFocus(Canvas& canvas, TFrameBox box, const TRect& rect, Rgb background);
// A dotted one-pixel outline on the edge pixels of `rect`: every other pixel around it,
// clockwise, starting with the top-left one.
void DrawDottedRect(Canvas& canvas, const TRect& rect, Rgb color);

// A filled polygon whose corners are pixel centres: pixel (x, y) is painted when the point
// (x, y) lies inside, or on an edge with the inside to its right or below.
void FillPolygon(Canvas& canvas, std::span<const TPoint> corners, Rgb color);
// The classic filled polygon (an arrow's triangle): filled as above, then outlined with
// DrawLine through every corner, which adds its right and bottom edges.
void PaintPolygon(Canvas& canvas, std::span<const TPoint> corners, Rgb color);
// A one-pixel line with both end points painted.
void DrawLine(Canvas& canvas, TPoint from, TPoint to, Rgb color);
