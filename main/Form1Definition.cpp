/*
 * Builds TForm1's controls: form properties first, then each control added by member pointer and
 * name, optionally under a parent, with chained calls setting bounds, tab order, captions,
 * handlers and accessibility meaning. Repeated shapes (the two pseudo-buttons, three channel
 * sliders, three labels and five code fields) come from local struct arrays walked in loops, one
 * row per control. Each parent is added before its children. The starting values agree on black:
 * RGB fields 0, html #000000, delphi clBlack, swatch brush clBlack, colorbox2 described as
 * #000000.
 */
#include "about/ProductTexts.h"
#include "about/TitleStrip.h"
#include "main/TForm1.h"
#include "resources/SpectrumStrip.h"
#include "toolkit/FormDefinition.h"

namespace {
using enum TBevelCut;
const TFont kArial{"Arial", -11, false, clWindowText};
const TFont kStatusFont{"Tahoma", -9, false, clWindowText};
} // namespace

void TForm1::LoadDefinition() {
    Caption = "Tincturo 2.0";
    BorderStyle = TBorderStyle::bsSingle;
    Color = clBtnFace;
    Font = kArial;
    DesignLineHeight = 14;
    // 299 wide: the group boxes run from x 8 to 289 (104 + 185 for GroupBox2, 8 + 281 for
    // GroupBox3).
    SetClientSize(299, 161);

    FormDefinition<TForm1> d(*this);
    d.AddTimer(&TForm1::Timer1, 100, &TForm1::Timer1Timer);

    // Shape1 shares main's corner but is one pixel wider and taller (186 by 178 against 185 by
    // 177).
    d.Add(&TForm1::Shape1, "Shape1").Bounds(456, 48, 186, 178);
    d.Add(&TForm1::main, "main")
        .Bounds(456, 48, 185, 177)
        .TabOrder(0)
        .OnMouseMove(&TForm1::mainMouseMove);
    auto strip = DefineTitleStrip(d, {"Tincturo", {72, 4, 81, 16}, ProductTexts::kCopyright, 125});
    strip.strip.TabOrder(0).OnMouseMove(&TForm1::mainMouseMove);
    strip.title.OnMouseMove(&TForm1::Label6MouseMove);
    strip.copyright.OnMouseMove(&TForm1::Label6MouseMove);
    strip.close.OnMouseMove(&TForm1::exitMouseMove);
    // The panel's two pseudo-buttons: a lowered frame holding a raised face. Exit's face keeps a
    // panel's default bevels (raised outer), About's has its raised bevel inside; both paint
    // the released look.
    using MouseHandler = void (TForm1::*)(TObject*, TMouseButton, TShiftState, int, int);
    const struct {
        TPanel* TForm1::*frame;
        const char* frameName;
        int left;
        int frameTabOrder;
        TPanel* TForm1::*face;
        const char* faceName;
        const char* caption;
        TBevelCut outer, inner;
        void (TForm1::*onClick)(TObject*);
        MouseHandler onMouseDown;
        void (TForm1::*onMouseMove)(TObject*, TShiftState, int, int);
        MouseHandler onMouseUp;
    } buttons[] = {
        {&TForm1::Panel5, "Panel5", 8, 1, &TForm1::about, "about", "About", bvNone, bvRaised,
         &TForm1::aboutClick, &TForm1::aboutMouseDown, &TForm1::aboutMouseMove,
         &TForm1::aboutMouseUp},
        {&TForm1::Panel1, "Panel1", 96, 3, &TForm1::exit, "exit", "Exit", bvRaised, bvNone,
         &TForm1::exitClick, &TForm1::exitMouseDown, &TForm1::exitMouseMove, &TForm1::exitMouseUp},
    };
    // The frame is added first so the face can name it as parent. The frame is 81 by 20 and the
    // face sits at (3, 3) at 75 by 14, a 3-pixel margin all round (3 + 75 + 3 = 81, 3 + 14 + 3 =
    // 20).
    for (const auto& button : buttons) {
        d.Add(button.frame, button.frameName, &TForm1::main)
            .Bounds(button.left, 127, 81, 20)
            .TabOrder(button.frameTabOrder)
            .Caption("Panel1")
            .Bevels(bvSpace, bvLowered)
            .Color(clBtnText);
        // The handlers and the PushButton role go on the face only; the frame carries just its
        // lowered bevel and colour.
        d.Add(button.face, button.faceName, button.frame)
            .Bounds(3, 3, 75, 14)
            .TabOrder(0)
            .Caption(button.caption)
            .Bevels(button.outer, button.inner)
            .OnClick(button.onClick)
            .OnMouseDown(button.onMouseDown)
            .OnMouseMove(button.onMouseMove)
            .OnMouseUp(button.onMouseUp)
            .Meaning(TAccessRole::PushButton);
    }
    // Status takes tab order 2 in main, between the frames' 1 and 3; its caption is the text
    // mainMouseMove restores.
    d.Add(&TForm1::status, "status", &TForm1::main)
        .Bounds(32, 153, 145, 15)
        .TabOrder(2)
        .Caption("Welcome to Tincturo")
        .Bevels(bvNone, bvLowered)
        .Font(kStatusFont)
        .Meaning(TAccessRole::StatusBar);

    d.Add(&TForm1::GroupBox1, "GroupBox1").Bounds(8, 8, 89, 97).TabOrder(1).Caption("Optimizer");
    d.Add(&TForm1::colorbox2, "colorbox2", &TForm1::GroupBox1)
        .Bounds(8, 16, 65, 33)
        .Meaning(TAccessRole::Image, "Current colour", "#000000");
    const struct {
        TScrollBar* TForm1::*field;
        const char* name;
        int top;
        int tabOrder;
        void (TForm1::*onChange)(TObject*);
        const char* meaning;
    } sliders[] = {
        {&TForm1::redscroll, "redscroll", 56, 0, &TForm1::redscrollChange, "Red"},
        {&TForm1::greenscroll, "greenscroll", 69, 1, &TForm1::greenscrollChange, "Green"},
        {&TForm1::bluescroll, "bluescroll", 80, 2, &TForm1::bluescrollChange, "Blue"},
    };
    for (const auto& slider : sliders) {
        auto bar = d.Add(slider.field, slider.name, &TForm1::GroupBox1)
                       .Bounds(8, slider.top, 65, 9)
                       .TabOrder(slider.tabOrder)
                       .OnChange(slider.onChange)
                       .Named(slider.meaning);
        // 255 is the top of one 8-bit colour channel.
        bar->Max = 255;
        bar->PageSize = 0;
    }

    d.Add(&TForm1::GroupBox2, "GroupBox2")
        .Bounds(104, 8, 185, 97)
        .TabOrder(2)
        .Caption("Characteristics");
    const struct {
        TLabel* TForm1::*field;
        const char* name;
        int left, top, width;
        const char* caption;
    } labels[] = {
        {&TForm1::Label4, "Label4", 8, 18, 58, "HTML Color:"},
        {&TForm1::Label5, "Label5", 8, 42, 60, "Delphi Color:"},
        {&TForm1::Label9, "Label9", 8, 68, 53, "RGB Color:"},
    };
    // Every label shares mainMouseMove, so hovering one restores the welcome status.
    for (const auto& label : labels) {
        d.Add(label.field, label.name, &TForm1::GroupBox2)
            .Bounds(label.left, label.top, label.width, 14)
            .Caption(label.caption)
            .Font(kArial)
            .OnMouseMove(&TForm1::mainMouseMove);
    }
    const struct {
        TEdit* TForm1::*field;
        const char* name;
        int left, top, width, tabOrder;
        const char* text;
        void (TForm1::*onMouseMove)(TObject*, TShiftState, int, int);
        // Named by its label through a relation, or, for the three RGB fields, by its own name:
        // a screen reader would speak only a related label's text.
        TLabel* TForm1::*label;
        const char* accessName;
    } edits[] = {
        {&TForm1::html, "html", 72, 16, 105, 0, "#000000", &TForm1::htmlMouseMove, &TForm1::Label4,
         ""},
        {&TForm1::delphi, "delphi", 72, 40, 105, 1, "clBlack", &TForm1::delphiMouseMove,
         &TForm1::Label5, ""},
        {&TForm1::r, "r", 72, 66, 33, 2, "0", &TForm1::rMouseMove, nullptr, "RGB Color: Red"},
        {&TForm1::g, "g", 108, 66, 33, 3, "0", &TForm1::gMouseMove, nullptr, "RGB Color: Green"},
        {&TForm1::b, "b", 144, 66, 33, 4, "0", &TForm1::bMouseMove, nullptr, "RGB Color: Blue"},
    };
    // this->*edit.label reads the label member at this point, after the labels loop has added
    // Label4 and Label5; the RGB rows pass null and give their own accessName instead.
    for (const auto& edit : edits) {
        d.Add(edit.field, edit.name, &TForm1::GroupBox2)
            .Bounds(edit.left, edit.top, edit.width, 16)
            .TabOrder(edit.tabOrder)
            .Caption(edit.text)
            .Font(kArial)
            .OnMouseMove(edit.onMouseMove)
            .Named(edit.accessName)
            .LabelledBy(edit.label != nullptr ? this->*edit.label : nullptr);
    }

    d.Add(&TForm1::GroupBox3, "GroupBox3")
        .Bounds(8, 112, 281, 41)
        .TabOrder(3)
        .Caption("Color Selector");
    auto image2 = d.Add(&TForm1::Image2, "Image2", &TForm1::GroupBox3)
                      .Bounds(8, 15, 233, 18)
                      .OnClick(&TForm1::Image2Click)
                      .OnMouseMove(&TForm1::Image2MouseMove);
    // Set on the control before the spectrum picture is handed to it.
    image2->Stretch = true;
    image2.Meaning(TAccessRole::Image, "Spectrum", "Click a colour to pick it");
    image2->SetPicture(&SpectrumStrip(), false);
    auto swatch = d.Add(&TForm1::colorbox, "colorbox", &TForm1::GroupBox3)
                      .Bounds(248, 15, 22, 10)
                      .Cursor(TCursor::crUpArrow)
                      .Hint("Drag your mouse over a color to get the color codes")
                      .OnMouseDown(&TForm1::ColorBoxMouseDown)
                      .OnMouseMove(&TForm1::ColorBoxMouseMove)
                      .OnMouseUp(&TForm1::ColorBoxMouseUp);
    // The swatch starts black like the code fields.
    swatch->SetBrushColor(clBlack);
    // Reuses the hint set in the chain above as the description, so Hint must be set before this
    // line.
    swatch.Meaning(TAccessRole::Image, "Sampling swatch", swatch->Hint);
    // Same left and width as the swatch (248, 22), starting at 24, one pixel above the swatch's
    // bottom edge at 15 + 10 = 25.
    auto drag = d.Add(&TForm1::Label1, "Label1", &TForm1::GroupBox3)
                    .Bounds(248, 24, 22, 14)
                    .Caption("drag");
    // Drawn without its own background, so the one overlapping row leaves the swatch's colour
    // showing.
    drag->Transparent = true;
}
