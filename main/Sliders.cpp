#include "colour/ColorCodes.h"
#include "main/TForm1.h"

TForm1* Form1 = nullptr;

void ShowColorCodes() {
    const TColor current = Form1->colorbox2->BrushColor();
    const TRgb rgb = SplitColor(current);
    Form1->html->SetText(ColorToHtmlCode(current));
    Form1->r->SetText(ComponentToText(rgb.red));
    Form1->g->SetText(ComponentToText(rgb.green));
    Form1->b->SetText(ComponentToText(rgb.blue));
    // The handlers mixed the colour from these very positions, so these writes change nothing.
    Form1->redscroll->SetPosition(rgb.red);
    Form1->greenscroll->SetPosition(rgb.green);
    Form1->bluescroll->SetPosition(rgb.blue);
    Form1->delphi->SetText(ColorToDelphiCode(Form1->colorbox2->BrushColor()));
}

void TForm1::MixFromSliders() {
    colorbox2->SetBrushColor(MixColor(redscroll->Position() & 0xFF, greenscroll->Position() & 0xFF,
                                      bluescroll->Position() & 0xFF));
    ShowColorCodes();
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
