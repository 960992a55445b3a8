/*
 * Builds the About window's controls in code: window settings first, then each control through a
 * FormDefinition, parented to `main` or a panel inside it and bound to TForm2's handlers. Two
 * table-driven loops lay out the four labels down the left and the three value panels beside them.
 * DefineTitleStrip supplies the strip at the top, and Panel7 adds the clickable address.
 */
#include "about/ProductTexts.h"
#include "about/TForm2.h"
#include "about/TitleStrip.h"
#include "toolkit/FormDefinition.h"

namespace {
using enum TBevelCut;
const TFont kTahoma{"Tahoma", -9, false, clWindowText};
} // namespace

void TForm2::LoadDefinition() {
    Caption = "About";
    Access.Role = TAccessRole::Dialog;
    BorderStyle = TBorderStyle::bsNone;
    Color = clBtnFace;
    Font = kTahoma;
    DesignLineHeight = 11;
    // Matches Shape1's bounds, 186 by 178, so the shape fills the client area while `main` stops
    // one pixel short of its right and bottom edges.
    SetClientSize(186, 178);

    FormDefinition<TForm2> d(*this);
    d.Add(&TForm2::Shape1, "Shape1").Bounds(0, 0, 186, 178);
    d.Add(&TForm2::main, "main").Bounds(0, 0, 185, 177);
    const struct {
        TLabel* TForm2::*field;
        const char* name;
        int top, width;
        const char* caption;
        // Each row reads as one label, its value with it: a screen reader reads a dialog's
        // labels of three or more words when it opens.
        std::string row;
    } labels[] = {
        {&TForm2::Label5, "Label5", 58, 66, "Program Name:", "Program Name: Tincturo"},
        {&TForm2::Label1, "Label1", 82, 58,
         "Release Date:", std::string("Release Date: ") + ProductTexts::kReleaseDate},
        {&TForm2::Label2, "Label2", 106, 45,
         "Coded By:", std::string("Coded By: ") + ProductTexts::kAuthor},
        {&TForm2::Label3, "Label3", 130, 32, "Website", "Website"},
    };
    // Labels sit at left 8, 11 high, every 24 pixels from top 58. Each value panel below starts
    // two pixels higher (56, 80, 104) and is 15 high, so a label and its value share a row.
    for (const auto& label : labels) {
        d.Add(label.field, label.name, &TForm2::main)
            .Bounds(8, label.top, label.width, 11)
            .Caption(label.caption)
            .Font(kTahoma)
            .Named(label.row);
    }
    DefineTitleStrip(d, {"About", {89, 4, 32, 16}, ProductTexts::kCopyright, 123});
    d.Add(&TForm2::Panel1, "Panel1", &TForm2::main)
        .Bounds(52, 151, 81, 20)
        .Bevels(bvSpace, bvLowered)
        .Color(clBtnText);
    // No bevels stored: the panel defaults, which paint like the released look.
    d.Add(&TForm2::exit, "exit", &TForm2::Panel1)
        .Bounds(3, 3, 75, 14)
        .Caption("Okay")
        .OnClick(&TForm2::exitClick)
        .OnMouseDown(&TForm2::exitMouseDown)
        .OnMouseUp(&TForm2::exitMouseUp)
        .Meaning(TAccessRole::PushButton);
    const struct {
        TPanel* TForm2::*field;
        const char* name;
        int top;
        const char* caption;
    } values[] = {
        {&TForm2::Panel2, "Panel2", 56, "Tincturo"},
        {&TForm2::Panel3, "Panel3", 80, ProductTexts::kReleaseDate},
        {&TForm2::Panel6, "Panel6", 104, ProductTexts::kAuthor},
    };
    for (const auto& value : values) {
        d.Add(value.field, value.name, &TForm2::main)
            .Bounds(80, value.top, 97, 15)
            .Caption(value.caption)
            .Bevels(bvNone, bvLowered);
    }
    // Panel7 continues the values column at 128, beside Label3, but unlike the others it reacts to
    // a click.
    d.Add(&TForm2::Panel7, "Panel7", &TForm2::main)
        .Bounds(80, 128, 97, 15)
        .Caption(ProductTexts::kWebAddress)
        .Bevels(bvNone, bvLowered)
        .Cursor(TCursor::crHandPoint)
        .OnClick(&TForm2::Panel7Click)
        .Meaning(TAccessRole::Link);
}
