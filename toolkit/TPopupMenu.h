#pragma once

#include "toolkit/TForm.h"
#include "toolkit/TMenuItem.h"

#include <memory>
#include <vector>

class TMenuList;

// A pop-up menu: a frameless pop-up form holding one TMenuList. Open shows it at a screen
// position, takes the mouse and keyboard and runs the event loop until an item is chosen or the
// menu closes; a press outside closes it. A chosen item's OnClick runs after the menu has closed.
//
// On a backend whose event loop returns at once (the headless one) Open returns with the menu
// still open; a test drives it through the form's own entry points (KeyDown, MousePress, ...),
// as the backend would.
class TPopupMenu : public TForm {
  public:
    explicit TPopupMenu(TApplication& application);
    ~TPopupMenu() override;

    // Shows `items` in `font` with the menu's top-left corner at `screenPosition`, moved as
    // little as needed to lie on the primary screen, and returns once the menu has closed.
    void Open(std::vector<TMenuItem> items, const TFont& font, TPoint screenPosition);
    // Closes the menu without a choice.
    void Dismiss();
    bool IsOpen() const { return Visible; }

    TMenuList& List() const { return *list_; }

    // While the menu holds the pointer, events outside the list reach the form itself: a press
    // there closes the menu, a move takes the list's highlight away.
    void HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void HandleMouseMove(TShiftState shift, int x, int y) override;

  protected:
    // Built in the constructor: the menu is no window of the program's definition.
    void LoadDefinition() override {}

  private:
    void Choose(int index);

    TMenuList* list_ = nullptr;
    // Lets a loop still running know that the menu is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
