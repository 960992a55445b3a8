/*
 * Event handlers of the About window: the Okay panel's pressed look and closing, the strip's close
 * and icon drag, and opening the web address.
 */
#include "about/ProductTexts.h"
#include "about/TForm2.h"
#include "services/DesktopServices.h"
#include "toolkit/PseudoButton.h"

void TForm2::exitMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    PressPanel(exit);
}
void TForm2::exitMouseUp(TObject*, TMouseButton, TShiftState, int, int) {
    ReleasePanel(exit);
}
void TForm2::exitClick(TObject*) {
    Close();
}
void TForm2::Label8Click(TObject*) {
    Close();
}

void TForm2::Image1MouseMove(TObject*, TShiftState Shift, int, int) {
    // Moving with the left button held starts a window drag; plain hovering does nothing.
    if (Shift & ssLeft) {
        StartWindowDrag();
    }
}

void TForm2::Panel7Click(TObject*) {
    // Whether the desktop could open the address is not reported; the window stays open.
    if (Desktop().OpenWebAddress) {
        Desktop().OpenWebAddress(ProductTexts::kWebAddress);
    }
}
