/*
 * Sets up the hint window as a frameless pop-up with a shape as the frame and a label that is
 * transparent and not self-sizing. It lays the window out again for each hint, then moves it to
 * the screen point and shows it.
 */
#include "toolkit/THintWindow.h"

#include "toolkit/TApplication.h"
#include "toolkit/TLabel.h"
#include "toolkit/TShape.h"

namespace {
const TFont kHintFont{"Tahoma", -11, false, clInfoText};
}

THintWindow::THintWindow(TApplication& application) : TForm(application, "HintWindow") {
    LoadDefinition();
}

void THintWindow::LoadDefinition() {
    Popup = true;
    BorderStyle = TBorderStyle::bsNone;
    Font = kHintFont;
    Frame = Create<TShape>("Frame", nullptr);
    Text = Create<TLabel>("Text", nullptr);
    Text->AutoSize = false;
    Text->Transparent = true;
}

void THintWindow::ShowAt(const std::string& text, TPoint screenPosition, TColor background) {
    // A shown window keeps its size; hidden, it takes the new one when shown again.
    Hide();
    TextMetrics& metrics = Application().GetBackend();
    const int textWidth = metrics.TextWidth(Font, text);
    const int lineHeight = metrics.LineHeight(Font);
    // 8 is four pixels on each side and 4 is two above and below, so text 60 pixels wide gives a
    // window 68 wide.
    SetClientSize(textWidth + 8, lineHeight + 4);
    Frame->SetBounds(0, 0, ClientWidth(), ClientHeight());
    Frame->SetBrushColor(background);
    Text->SetBounds(4, 2, textWidth, lineHeight);
    Text->SetCaption(text);
    MoveTo(screenPosition.X, screenPosition.Y);
    Show();
}
