/*
 * A borderless override pop-up sized to its text. ShowAt measures the line, places the window
 * around it and shows it; draw fills the colour, outlines it and draws the text.
 */
#include "fltk/HintWindow.h"

#include "fltk/FltkFonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

namespace {
const TFont kHintFont{"Tahoma", -11, false, clInfoText};
}

HintWindow::HintWindow() : Fl_Menu_Window(1, 1) {
    set_override();
    border(0);
    end();
}

void HintWindow::ShowAt(const std::string& text, int screenX, int screenY, Rgb background) {
    text_ = text;
    background_ = background;
    const TextExtent extent = MeasureText(kHintFont, text_);
    // With 4 pixels of padding on the left and right and 2 above and below, a 50x13 line gives a
    // 58x17 window, and draw puts the text at (4, 2).
    resize(screenX, screenY, extent.Width + 8, extent.Height + 4);
    show();
    redraw();
}

void HintWindow::draw() {
    fl_rectf(0, 0, w(), h(), static_cast<uchar>(background_ >> 16),
             static_cast<uchar>(background_ >> 8), static_cast<uchar>(background_));
    fl_color(FL_BLACK);
    fl_rect(0, 0, w(), h());
    DrawTextLine(4, 2, text_, kHintFont);
}
