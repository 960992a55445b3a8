/*
 * Centres one line of text in a box using the canvas's own measurements.
 */
#include "toolkit/TextLayout.h"

void DrawCentredText(Canvas& canvas, const TRect& box, const std::string& text, const TFont& font) {
    if (text.empty()) {
        return;
    }
    // Text wider than the box starts left of it; 5 pixels too wide gives Left-2.
    const int left = box.Left + (box.Width - canvas.TextWidth(font, text)) / 2;
    const int top = box.Top + (box.Height - canvas.LineHeight(font)) / 2;
    canvas.DrawText(left, top, text, font, ResolveColor(font.Color));
}
