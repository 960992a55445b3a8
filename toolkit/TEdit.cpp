#include "toolkit/TEdit.h"

#include "toolkit/TForm.h"

TEdit::TEdit(std::string name) : TWinControl(std::move(name)) {
    Color = clWindow;
    TabStop = true;
}

void TEdit::SetText(const std::string& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    Invalidate();
}
