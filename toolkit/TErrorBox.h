#pragma once

#include "toolkit/TForm.h"

#include <string>

class TButton;
class TErrorSign;
class TMessageText;

// The error box: the error sign, the message and an OK button that is the default and the
// cancel button at once. Laid out for each message as the classic alert box was: the text in
// 14-pixel sans, wrapped to stay within the screen, at least 340 pixels wide; pixel sizes that
// do not follow the screen's density. Not scaled, and not among the application's forms.
class TErrorBox final : public TForm {
  public:
    static constexpr int kSignSize = 50;

    explicit TErrorBox(TApplication& application);

    TErrorSign* Sign = nullptr;
    TMessageText* Message = nullptr;
    TButton* Ok = nullptr;

    // Lays the box out for the message, shows it centred and modal, and handles events until
    // OK, Return, Escape, Space or the window manager's close closes it.
    void Run(const std::string& caption, const std::string& text);
    // The layout alone: caption, wrapped text and every size and place.
    void LayOut(const std::string& caption, const std::string& text);

  protected:
    void LoadDefinition() override;
};
