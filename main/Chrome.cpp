/*
 * Handlers that TForm1's controls are wired to. Mouse moves set the status caption. Presses and
 * releases on the About and Exit faces go to PressPanel and ReleasePanel, and clicks open Form2 or
 * close the form. Moving over Image1 with the left button held starts a window drag.
 */
#include "about/ProductTexts.h"
#include "about/TForm2.h"
#include "main/TForm1.h"
#include "toolkit/PseudoButton.h"

// Status texts: each describes the control under the pointer.
void TForm1::mainMouseMove(TObject*, TShiftState, int, int) {
    // The same text status is defined with, so moving over main or a label puts back the opening
    // caption.
    status->SetCaption("Welcome to Tincturo");
}
void TForm1::Label6MouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption(ProductTexts::kWebAddress);
}
void TForm1::aboutMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("About Tincturo");
}
void TForm1::exitMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("You don't want to exit, do you?");
}
void TForm1::htmlMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("HTML Color Code");
}
void TForm1::delphiMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("Delphi Color Code");
}
void TForm1::rMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("RGB: Red Color Value");
}
void TForm1::gMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("RGB: Green Color Value");
}
void TForm1::bMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("RGB: Blue Color Value");
}
void TForm1::ColorBoxMouseMove(TObject*, TShiftState, int, int) {
    status->SetCaption("Drag this to retrieve color code");
}

void TForm1::Image1MouseMove(TObject*, TShiftState Shift, int, int) {
    status->SetCaption("Click here to drag Tincturo");
    // A bare move only shows the hint; only with the left button held does each move call
    // StartWindowDrag.
    if (Shift & ssLeft) {
        StartWindowDrag();
    }
}

// Each face gets a press and release pair that hands its panel to PressPanel and ReleasePanel.
void TForm1::aboutMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    PressPanel(about);
}
void TForm1::aboutMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ReleasePanel(about);
}
void TForm1::exitMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    PressPanel(exit);
}
void TForm1::exitMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ReleasePanel(exit);
}

void TForm1::aboutClick(TObject*) {
    Form2->Show();
}
void TForm1::exitClick(TObject*) {
    Close();
}
// Label8 closes the form just as the Exit face does.
void TForm1::Label8Click(TObject*) {
    Close();
}
