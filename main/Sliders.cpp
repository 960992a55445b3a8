#include "colour/ColorCodes.h"
#include "main/TForm1.h"

void TForm1::ShowCodes(TColor color) {
    const TRgb rgb = SplitColor(color);
    html->SetText(ColorToHtmlCode(color));
    // A screen reader reads the current colour's swatch by its code.
    colorbox2->SetAccessDescription(html->Text());
    r->SetText(ComponentToText(rgb.red));
    g->SetText(ComponentToText(rgb.green));
    b->SetText(ComponentToText(rgb.blue));
    // Each position that changes runs its slider's handler at once (the slider cascade); after a
    // slider change the positions already match and nothing runs.
    redscroll->SetPosition(rgb.red);
    greenscroll->SetPosition(rgb.green);
    bluescroll->SetPosition(rgb.blue);
    delphi->SetText(ColorToDelphiCode(color));
}

void ShowColorCodes() {
    Form1->ShowCodes(Form1->colorbox2->BrushColor());
}

void TForm1::MixFromSliders() {
    colorbox2->SetBrushColor(MixColor(redscroll->Position() & 0xFF, greenscroll->Position() & 0xFF,
                                      bluescroll->Position() & 0xFF));
    ShowCodes(colorbox2->BrushColor());
}

void TForm1::redscrollChange(TObject*) {
    MixFromSliders();
}
void TForm1::greenscrollChange(TObject*) {
    MixFromSliders();
}
void TForm1::bluescrollChange(TObject*) {
    MixFromSliders();
}
