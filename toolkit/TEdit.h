#pragma once

#include "toolkit/TWinControl.h"

// A one-line text field operated by the backend's own widget. No change event: nothing reacts to
// typing.
class TEdit : public TWinControl {
  public:
    explicit TEdit(std::string name);

    bool AutoSelect = true;

    const std::string& Text() const { return text_; }
    // Replaced, and the widget updated, only when it differs.
    void SetText(const std::string& text);
    // The backend reports what the user typed, pasted or cut.
    void TextEditedByUser(std::string text) { text_ = std::move(text); }

  private:
    std::string text_;
};
