#include "colour/ColorCodes.h"
#include "main/ScreenPixelReader.h"
#include "main/TForm1.h"

// A pixel that cannot be read (the pointer on another screen, a refused read) is no colour: the
// preview keeps what it showed and a click picks nothing, so the codes always describe a colour
// the swatches can show.

void TForm1::ColorBoxMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer(TObject*) {
    const TColor pixel = ReadScreenPixel();
    if (pixel != clUnreadablePixel)
        colorbox->SetBrushColor(pixel);
}

void TForm1::ShowPickedCodes(TColor picked) {
    const TRgb rgb = SplitColor(picked);
    html->SetText(ColorToHtmlCode(picked));
    r->SetText(ComponentToText(rgb.red));
    g->SetText(ComponentToText(rgb.green));
    b->SetText(ComponentToText(rgb.blue));
    // Each position that changes runs its slider's handler at once (the slider cascade).
    redscroll->SetPosition(rgb.red);
    greenscroll->SetPosition(rgb.green);
    bluescroll->SetPosition(rgb.blue);
    delphi->SetText(ColorToDelphiCode(picked));
}

void TForm1::ColorBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    const TColor picked = colorbox->BrushColor();
    ShowPickedCodes(picked);
    colorbox2->SetBrushColor(picked);
    colorbox->SetBrushColor(clBlack);
    Timer1->SetEnabled(false);
}

void TForm1::Image2MouseMove(TObject*, TShiftState, int, int) {
    const TColor pixel = ReadScreenPixel();
    if (pixel == clUnreadablePixel)
        return;
    colorbox->SetBrushColor(pixel);
    // The strip's silver border previews as white.
    if (colorbox->BrushColor() == clSilver)
        colorbox->SetBrushColor(clWhite);
}

void TForm1::Image2Click(TObject*) {
    const TColor picked = ReadScreenPixel();
    if (picked == clUnreadablePixel)
        return;
    colorbox2->SetBrushColor(picked);
    ShowPickedCodes(picked);
}
