/*
 * Multi-line static text: on every paint the caption is split at each '\n', and the lines are
 * stacked one line height apart, with the block centred vertically in the box.
 */
#include "toolkit/TMessageText.h"

#include "toolkit/Canvas.h"

#include <string_view>

void TMessageText::SetCaption(const std::string& caption) {
    if (caption == caption_) {
        return;
    }
    caption_ = caption;
    Invalidate();
}

std::vector<std::string> TMessageText::Lines() const {
    std::vector<std::string> lines;
    if (caption_.empty()) {
        return lines;
    }
    std::string_view rest = caption_;
    for (;;) {
        const std::size_t newline = rest.find('\n');
        // substr with npos keeps the whole remainder, so the last piece is taken too; a caption
        // ending in a newline yields an empty last line.
        lines.emplace_back(rest.substr(0, newline));
        if (newline == rest.npos) {
            return lines;
        }
        rest.remove_prefix(newline + 1);
    }
}

void TMessageText::Paint(Canvas& canvas, const TRect& r) {
    const TFont& font = EffectiveFont();
    const std::vector<std::string> lines = Lines();
    const int lineHeight = canvas.LineHeight(font);
    // A block taller than the box starts above it: 3 lines of 15 pixels in a 35-pixel box start 5
    // pixels up.
    int top = r.Top + (r.Height - static_cast<int>(lines.size()) * lineHeight) / 2;
    for (const std::string& line : lines) {
        canvas.DrawText(r.Left + 3, top, line, font, ResolveColor(font.Color));
        top += lineHeight;
    }
}
