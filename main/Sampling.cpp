#include "colour/ColorCodes.h"
#include "main/TForm1.h"
#include "services/DesktopServices.h"
#include "toolkit/TApplication.h"

// A pixel that cannot be read (a refused read, the root of an XWayland server) is no colour: the
// preview keeps what it showed and a click picks nothing, so the codes always describe a colour
// the swatches can show.

namespace {

// The installed outside picker when the swatch must use it (the screen cannot be read).
OutsideColorPicker* PickerInUse() {
    OutsideColorPicker* picker = Desktop().OutsidePicker;
    return picker != nullptr && picker->Needed() ? picker : nullptr;
}

} // namespace

std::string OutsidePickText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
    // A sentence, also when its last clause ends with a bracket: the error box adds no full
    // stop after punctuation.
    if (!text.empty() && text.back() != '.' && text.back() != '!' && text.back() != '?') {
        text += '.';
    }
    return text;
}

void TForm1::ColorBoxMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // Where the screen cannot be read the desktop's own picker takes the colour; a press while
    // it runs starts no second one.
    if (OutsideColorPicker* picker = PickerInUse()) {
        if (!picker->Running()) {
            picker->Start([this](const PickResult& result) { OutsidePickDone(result); });
        }
        return;
    }
    Timer1->SetEnabled(true);
}

void TForm1::OutsidePickDone(const PickResult& result) {
    switch (result.outcome) {
    case PickOutcome::Picked:
        FinishSwatchPick(result.color);
        break;
    case PickOutcome::Cancelled:
        break;
    case PickOutcome::EndedWithoutColor:
    case PickOutcome::Failed:
    case PickOutcome::ScreenUnreadable:
        // One sentence saying what happened or what is missing.
        Application().ShowException(OutsidePickText(result.message));
        break;
    }
}

void TForm1::Timer1Timer(TObject*) {
    const TColor pixel = ReadScreenPixel();
    if (pixel != clUnreadablePixel) {
        colorbox->SetBrushColor(pixel);
    }
}

void TForm1::FinishSwatchPick(TColor picked) {
    ShowCodes(picked);
    colorbox2->SetBrushColor(picked);
    colorbox->SetBrushColor(clBlack);
    Timer1->SetEnabled(false);
}

void TForm1::ColorBoxMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    // The outside picker gives the colour; the release of the press that started it picks nothing.
    if (PickerInUse()) {
        return;
    }
    FinishSwatchPick(colorbox->BrushColor());
}

void TForm1::Image2MouseMove(TObject*, TShiftState, int, int) {
    const TColor pixel = ReadScreenPixel();
    if (pixel == clUnreadablePixel) {
        return;
    }
    colorbox->SetBrushColor(pixel);
    // The strip's silver border previews as white.
    if (colorbox->BrushColor() == clSilver) {
        colorbox->SetBrushColor(clWhite);
    }
}

void TForm1::Image2Click(TObject*) {
    const TColor picked = ReadScreenPixel();
    if (picked == clUnreadablePixel) {
        return;
    }
    colorbox2->SetBrushColor(picked);
    ShowCodes(picked);
}
