/*
 * Defines the sample form the toolkit tests share, and the logging its handlers do. LoadDefinition
 * sets a 320 x 240 client and adds panels, a shape, a label, an image, a slider, an edit and a
 * timer. It wires the form's and several controls' mouse events to handlers that each turn the
 * event into one line of Log. Record appends that line, then throws EToolkitError(FailMessage) if
 * FailOn is set and the line starts with it, so a test can make a chosen handler fail.
 * LoggingBackend logs error boxes into the same Log, or throws while FailingBoxes is above zero.
 * SampleApp wires the backend, application and form together.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <stdexcept>
#include <utility>

namespace {

std::string ButtonText(TMouseButton button) {
    switch (button) {
    case TMouseButton::mbLeft:
        return "L";
    case TMouseButton::mbRight:
        return "R";
    case TMouseButton::mbMiddle:
        return "M";
    }
    // Reached only for a value outside the three buttons.
    return "?";
}

// Letters always come in the table's order, whatever order the flags were combined in. For
// example, ssRight | ssLeft gives " +LR". No flags gives an empty string, so such a line ends at
// its coordinates.
std::string ShiftText(TShiftState shift) {
    constexpr std::pair<TShiftFlag, char> kFlags[] = {
        {ssShift, 'S'}, {ssAlt, 'A'},    {ssCtrl, 'C'},   {ssLeft, 'L'},
        {ssRight, 'R'}, {ssMiddle, 'M'}, {ssDouble, 'D'},
    };
    std::string text;
    for (const auto& [flag, letter] : kFlags) {
        if ((shift & flag) != 0) {
            text += letter;
        }
    }
    return text.empty() ? "" : " +" + text;
}

// Senders that are not TControl log as "?".
std::string NameOf(TObject* sender) {
    auto* control = dynamic_cast<TControl*>(sender);
    return control != nullptr ? control->Name : "?";
}

std::string PointText(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

} // namespace

void LoggingBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
    // Each failing box uses up one count and is neither shown by the base backend nor logged.
    if (FailingBoxes > 0) {
        --FailingBoxes;
        throw std::runtime_error("no box today");
    }
    HeadlessBackend::ShowErrorBox(caption, text);
    // Log stays null until SampleApp points it at the form's log, so earlier boxes go unlogged.
    if (Log != nullptr) {
        Log->push_back("error box " + caption + ": " + text);
    }
}

void SampleForm::LoadDefinition() {
    SetClientSize(320, 240);
    // The form's own events reach the same handlers, so releases over the bare form log under the
    // form's name.
    OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        HandleDown(s, b, sh, x, y);
    };
    OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        HandleUp(s, b, sh, x, y);
    };
    OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { HandleMove(s, sh, x, y); };

    FormDefinition<SampleForm> def(*this);
    def.Add(&SampleForm::Outer, "Outer")
        .Bounds(8, 8, 160, 100)
        .Bevels(TBevelCut::bvRaised, TBevelCut::bvLowered)
        .Color(clSilver)
        .TabOrder(2)
        .OnMouseDown(&SampleForm::HandleDown)
        .OnMouseUp(&SampleForm::HandleUp)
        .OnMouseMove(&SampleForm::HandleMove)
        .OnClick(&SampleForm::HandleClick);
    def.Add(&SampleForm::Inner, "Inner", &SampleForm::Outer)
        .Bounds(10, 10, 60, 40)
        .Color(clWhite)
        .OnMouseDown(&SampleForm::HandleDown)
        .OnMouseUp(&SampleForm::HandleUp)
        .OnMouseMove(&SampleForm::HandleMove)
        .OnClick(&SampleForm::HandleClick);
    def.Add(&SampleForm::NestedEdit, "NestedEdit", &SampleForm::Outer).Bounds(80, 10, 60, 21);
    def.Add(&SampleForm::Overflow, "Overflow", &SampleForm::Outer).Bounds(100, 80, 30, 40);
    auto swatch = def.Add(&SampleForm::Swatch, "Swatch")
                      .Bounds(180, 8, 60, 40)
                      .Hint("Current colour")
                      .OnMouseDown(&SampleForm::HandleDown)
                      .OnMouseUp(&SampleForm::HandleUp)
                      .OnMouseMove(&SampleForm::HandleMove)
                      .OnClick(&SampleForm::HandleClick);
    // The painting tests expect this maroon fill and compare against it when setting the same
    // colour again.
    swatch->SetBrushColor(clMaroon);
    auto label = def.Add(&SampleForm::HexLabel, "HexLabel").Bounds(190, 20, 40, 14).Caption("Hex");
    // Keeps the label at its 40 x 14 box instead of sizing it to its text.
    label->AutoSize = false;

    maskedPicture_.width = 40;
    maskedPicture_.height = 40;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Columns 0..29 have a zero top byte and are transparent through the mask; columns
            // 30..39 are opaque.
            maskedPicture_.pixels.push_back(x < 30 ? 0x00FF00FFu : 0xFF0000FFu);
        }
    }
    def.Add(&SampleForm::Preview, "Preview")
        .Bounds(150, 60, 40, 40)
        ->SetPicture(&maskedPicture_, false);

    auto slider = def.Add(&SampleForm::Slider, "Slider")
                      .Bounds(8, 120, 330, 17)
                      .TabOrder(1)
                      .OnChange(&SampleForm::SliderChange);
    slider->Max = 255;
    // Unequal steps, so a line request taken for a page request (or back) shows.
    slider->LargeChange = 10;
    // Tab order runs Entry (0), Slider (1), Outer (2), unlike the order the controls are added.
    def.Add(&SampleForm::Entry, "Entry").Bounds(8, 150, 100, 21).TabOrder(0);
    def.AddTimer(&SampleForm::Ticker, 100, &SampleForm::TickerTick);
}

void SampleForm::HandleDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    Record(NameOf(sender) + ".down " + ButtonText(button) + " " + PointText(x, y) +
           ShiftText(shift));
}

void SampleForm::HandleUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    // Stored before Record, so it holds even when Record throws.
    LastUp = {x, y};
    Record(NameOf(sender) + ".up " + ButtonText(button) + " " + PointText(x, y) + ShiftText(shift));
}

void SampleForm::HandleMove(TObject* sender, TShiftState shift, int x, int y) {
    Record(NameOf(sender) + ".move " + PointText(x, y) + ShiftText(shift));
}

void SampleForm::HandleClick(TObject* sender) {
    Record(NameOf(sender) + ".click");
}

void SampleForm::SliderChange(TObject*) {
    Record("Slider.change " + std::to_string(Slider->Position()));
}

void SampleForm::TickerTick(TObject*) {
    Record("Ticker.tick");
}

void SampleForm::Record(const std::string& line) {
    Log.push_back(line);
    // The throw comes after the push, so the failing line is already in Log.
    if (!FailOn.empty() && line.starts_with(FailOn)) {
        throw EToolkitError(FailMessage);
    }
}

SampleApp::SampleApp(double dpi) {
    // Set before CreateForm, so the form is created with this value already in place.
    backend.Dpi = dpi;
    app.Title = "Tincturo";
    app.CreateForm(form);
    // Done after CreateForm, because the form's Log exists only then.
    backend.Log = &form->Log;
}
