/*
 * Draws frames and shapes through FillRect and DrawPixels: stepped grey rings for each TFrameBox,
 * a dotted focus mark inside them, scan-filled polygons and straight lines. Each box's look pairs
 * a string of ramp letters, four per ring, with an inset, and DrawBox and DrawFocus use that inset
 * to find the area inside the rings. DrawRings paints the bottom, right, top and left edges of
 * each ring and shrinks the rectangle after each edge, stopping early on small boxes. PaintPolygon
 * lays an outline of DrawLine segments over the half-open fill.
 */
#include "toolkit/FrameDrawing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::array<Rgb, 24> kGreyRamp = {
    0x000000, 0x0D0D0D, 0x1A1A1A, 0x262626, 0x313131, 0x3D3D3D, 0x484848, 0x555555,
    0x5F5F5F, 0x6A6A6A, 0x757575, 0x808080, 0x8A8A8A, 0x959595, 0xA0A0A0, 0xAAAAAA,
    0xB5B5B5, 0xC0C0C0, 0xCBCBCB, 0xD5D5D5, 0xE0E0E0, 0xEAEAEA, 0xF5F5F5, 0xFFFFFF,
};

// Each box's frame: four grey steps a ring (bottom, right, top, left), outermost first.
struct FrameLook {
    std::string_view steps;
    int inset;
};

// Each listed look's inset equals its ring count (string length / 4), which DrawBox's fill relies
// on; Flat and any unlisted value have no rings and no inset.
FrameLook LookOf(TFrameBox box) {
    switch (box) {
    case TFrameBox::Up:
        return {"AAWWMMTT", 2};
    case TFrameBox::Down:
        return {"WWMMPPAA", 2};
    case TFrameBox::ThinUp:
        return {"HHWW", 1};
    case TFrameBox::ThinDown:
        return {"WWHH", 1};
    case TFrameBox::Flat:
        break;
    }
    return {"", 0};
}

// Rounds n / d up, for d > 0.
int CeilDiv(long long n, long long d) {
    // Division truncates toward zero, so only a positive n with a remainder needs the extra 1: 3 /
    // 2 gives 2, while -3 / 2 is already -1.
    const long long q = n / d;
    return static_cast<int>(q + ((n % d != 0 && n > 0) ? 1 : 0));
}

void DrawRings(Canvas& canvas, std::string_view steps, const TRect& rect) {
    int x = rect.Left;
    int y = rect.Top;
    int w = rect.Width;
    int h = rect.Height;
    if (w <= 0 || h <= 0) {
        return;
    }
    // On a 3x3 rectangle one ring fills the bottom row (3 wide), the right column (2 high), the
    // top row (2 wide) and the left column (1 high), which leaves the 1x1 pixel at (1, 1).
    for (std::size_t i = 0; i + 3 < steps.size(); i += 4) {
        canvas.FillRect({x, y + h - 1, w, 1}, GreyRamp(steps[i]));
        if (--h <= 0) {
            return;
        }
        canvas.FillRect({x + w - 1, y, 1, h}, GreyRamp(steps[i + 1]));
        if (--w <= 0) {
            return;
        }
        canvas.FillRect({x, y, w, 1}, GreyRamp(steps[i + 2]));
        ++y;
        if (--h <= 0) {
            return;
        }
        canvas.FillRect({x, y, 1, h}, GreyRamp(steps[i + 3]));
        ++x;
        if (--w <= 0) {
            return;
        }
    }
}

} // namespace

Rgb GreyRamp(char step) {
    // A letter's distance from 'A' picks the ramp entry; letters outside the ramp clamp to its
    // first or last entry.
    const int index = std::clamp(step - 'A', 0, static_cast<int>(kGreyRamp.size()) - 1);
    return kGreyRamp[static_cast<std::size_t>(index)];
}

int FrameInset(TFrameBox box) {
    return LookOf(box).inset;
}

void DrawBox(Canvas& canvas, TFrameBox box, const TRect& rect, Rgb fill) {
    const FrameLook look = LookOf(box);
    DrawRings(canvas, look.steps, rect);
    const int d = look.inset;
    // Flat's zero inset fills the whole rectangle.
    canvas.FillRect({rect.Left + d, rect.Top + d, rect.Width - 2 * d, rect.Height - 2 * d}, fill);
}

Rgb FocusColor(Rgb background) {
    const int r = static_cast<int>((background >> 16) & 0xFF);
    const int g = static_cast<int>((background >> 8) & 0xFF);
    const int b = static_cast<int>(background & 0xFF);
    // Integer weights over 100, e.g. 0x808080 gives (128·30 + 128·59 + 128·11) / 100 = 128, above
    // 99, so the mark is black.
    const int luminance = (r * 30 + g * 59 + b * 11) / 100;
    // Black shows on anything but a dark background.
    return luminance > 99 ? FrameColor::Black : FrameColor::White;
}

void DrawFocus(Canvas& canvas, TFrameBox box, const TRect& rect, Rgb background) {
    int x = rect.Left;
    int y = rect.Top;
    // A sunken box's content sits one pixel lower and further right; so does its mark.
    if (box == TFrameBox::Down || box == TFrameBox::ThinDown) {
        ++x;
        ++y;
    }
    const int d = FrameInset(box);
    // The mark is one pixel narrower and shorter than the inset area, so the shifted mark still
    // ends inside it. For {0,0,20,10} Down, the mark is {3,3,15,5}, ending at column 17 before the
    // inset edge at 18.
    DrawDottedRect(canvas, {x + d, y + d, rect.Width - 2 * d - 1, rect.Height - 2 * d - 1},
                   FocusColor(background));
}

void DrawDottedRect(Canvas& canvas, const TRect& rect, Rgb color) {
    if (rect.IsEmpty()) {
        return;
    }
    // The outline is walked as one closed path from the top-left corner, clockwise, with the
    // dot pattern running on across the corners: every even step is painted.
    const int w = rect.Width - 1;
    const int h = rect.Height - 1;
    const std::uint32_t on = 0xFF000000u | color;
    std::vector<std::uint32_t> top(static_cast<std::size_t>(rect.Width), 0);
    std::vector<std::uint32_t> bottom(static_cast<std::size_t>(rect.Width), 0);
    std::vector<std::uint32_t> left(static_cast<std::size_t>(rect.Height), 0);
    std::vector<std::uint32_t> right(static_cast<std::size_t>(rect.Height), 0);
    // The top and bottom rows take the corners, so left[0], left[h], right[0] and right[h] stay
    // zero; alpha 0 then leaves the corners as the top and bottom rows painted them.
    auto mark = [&](int dx, int dy) {
        if (dy == 0) {
            top[static_cast<std::size_t>(dx)] = on;
        } else if (dy == h) {
            bottom[static_cast<std::size_t>(dx)] = on;
        } else if (dx == 0) {
            left[static_cast<std::size_t>(dy)] = on;
        } else {
            right[static_cast<std::size_t>(dy)] = on;
        }
    };
    int step = 0;
    auto walk = [&](int dx, int dy, int stepX, int stepY, int length) {
        for (int i = 0; i < length; ++i, ++step) {
            // step runs on across all four sides. On a 4x3 rectangle it paints (0,0), (2,0),
            // (3,1), (2,2) and (0,2).
            if (step % 2 == 0) {
                mark(dx + i * stepX, dy + i * stepY);
            }
        }
    };
    // With a single pixel every walk has length 0, so the pixel is marked directly.
    if (w == 0 && h == 0) {
        mark(0, 0);
    }
    walk(0, 0, 1, 0, w);
    walk(w, 0, 0, 1, h);
    walk(w, h, -1, 0, w);
    walk(0, h, 0, -1, h);
    canvas.DrawPixels(rect.Left, rect.Top, rect.Width, 1, top.data());
    // A one-row rectangle has no separate bottom row.
    if (h > 0) {
        canvas.DrawPixels(rect.Left, rect.Bottom() - 1, rect.Width, 1, bottom.data());
    }
    // Side columns hold interior pixels only when h is at least 2, and with w == 0 the right
    // column would be the left one.
    if (h > 1) {
        canvas.DrawPixels(rect.Left, rect.Top, 1, rect.Height, left.data());
        if (w > 0) {
            canvas.DrawPixels(rect.Right() - 1, rect.Top, 1, rect.Height, right.data());
        }
    }
}

void FillPolygon(Canvas& canvas, std::span<const TPoint> corners, Rgb color) {
    if (corners.size() < 3) {
        return;
    }
    const auto [low, high] = std::minmax_element(corners.begin(), corners.end(),
                                                 [](TPoint a, TPoint b) { return a.Y < b.Y; });
    std::vector<int> crossings;
    for (int y = low->Y; y < high->Y; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const TPoint a = corners[i];
            const TPoint b = corners[(i + 1) % corners.size()];
            // Edges are half-open in y (lower end in, upper end out), so a shared corner counts
            // once per row and horizontal edges are skipped.
            if (a.Y == b.Y || y < std::min(a.Y, b.Y) || y >= std::max(a.Y, b.Y)) {
                continue;
            }
            // The first pixel centre at or right of the edge on this row.
            long long num = static_cast<long long>(y - a.Y) * (b.X - a.X);
            long long den = b.Y - a.Y;
            // Making den positive meets CeilDiv's d > 0 rule. For the edge (0,0)-(3,2) at y = 1
            // this gives num 3 and den 2, so the crossing is at x = 2.
            if (den < 0) {
                num = -num;
                den = -den;
            }
            crossings.push_back(a.X + CeilDiv(num, den));
        }
        std::sort(crossings.begin(), crossings.end());
        // Sorted crossings pair off into spans that run from one crossing up to but not including
        // the next; empty spans are skipped.
        for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
            if (crossings[i + 1] > crossings[i]) {
                canvas.FillRect({crossings[i], y, crossings[i + 1] - crossings[i], 1}, color);
            }
        }
    }
}

void PaintPolygon(Canvas& canvas, std::span<const TPoint> corners, Rgb color) {
    // The outline adds the edge pixels that the fill leaves out, such as the last row and the
    // right end of each span.
    FillPolygon(canvas, corners, color);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        DrawLine(canvas, corners[i], corners[(i + 1) % corners.size()], color);
    }
}

void DrawLine(Canvas& canvas, TPoint from, TPoint to, Rgb color) {
    // A horizontal or vertical line is one rectangle that includes both end points.
    if (from.Y == to.Y || from.X == to.X) {
        const int left = std::min(from.X, to.X);
        const int top = std::min(from.Y, to.Y);
        canvas.FillRect({left, top, std::abs(to.X - from.X) + 1, std::abs(to.Y - from.Y) + 1},
                        color);
        return;
    }
    const int dx = std::abs(to.X - from.X);
    const int dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1;
    const int sy = from.Y < to.Y ? 1 : -1;
    // Bresenham's integer error term: dy is negative, and each test below decides whether x, y or
    // both step toward the end.
    int error = dx + dy;
    TPoint at = from;
    for (;;) {
        canvas.FillRect({at.X, at.Y, 1, 1}, color);
        if (at == to) {
            return;
        }
        const int twice = 2 * error;
        // When both tests hold, the point moves diagonally; the loop stops only on reaching the
        // end point exactly.
        if (twice >= dy) {
            error += dy;
            at.X += sx;
        }
        if (twice <= dx) {
            error += dx;
            at.Y += sy;
        }
    }
}
