#include "toolkit/TPopupMenu.h"

#include "toolkit/FrameDrawing.h"
#include "toolkit/TApplication.h"
#include "toolkit/TMenuList.h"

#include <algorithm>

TPopupMenu::TPopupMenu(TApplication& application) : TForm(application, "PopupMenu") {
    TForm::Popup = true;
    BorderStyle = TBorderStyle::bsNone;
    list_ = Create<TMenuList>("Items", this);
    list_->OnChoose = [this](int index) { Choose(index); };
    list_->OnCancel = [this] { Dismiss(); };
}

TPopupMenu::~TPopupMenu() {
    *alive_ = false;
}

void TPopupMenu::Open(std::vector<TMenuItem> items, const TFont& font, TPoint screenPosition) {
    Backend& backend = Application().GetBackend();
    list_->SetItems(std::move(items), font, backend);
    SetClientSize(list_->Width(), list_->Height());

    // Kept on the screen: pushed left from the right edge; at the bottom edge it opens upwards,
    // with the pointer on the last item, when there is room above.
    const TRect screen = backend.PrimaryScreen();
    const int left = std::clamp(screenPosition.X, screen.Left,
                                std::max(screen.Left, screen.Right() - ClientWidth()));
    int top = screenPosition.Y;
    if (top + ClientHeight() > screen.Bottom() && top - ClientHeight() >= screen.Top) {
        top -= ClientHeight() - list_->ItemHeight() - FrameInset(TFrameBox::Up);
    }
    CreateHandle();
    NativeWindow& window = *Native();
    window.MoveTo(left, top);
    Visible = true;
    window.Show(TWindowState::wsNormal);
    FocusByMouse(*list_);
    if (!window.GrabInput()) {
        // Another program holds the pointer: a menu that cannot see the clicks outside it could
        // never close.
        Dismiss();
        return;
    }
    // The program may end meanwhile (the window manager closed the main window): the menu goes
    // with it.
    TApplication& application = Application();
    std::shared_ptr<bool> alive = alive_;
    backend.RunMessageLoop(
        [this, alive, &application] { return !*alive || !Visible || application.Terminated(); });
    if (*alive && Visible && application.Terminated()) {
        Dismiss();
    }
}

void TPopupMenu::Dismiss() {
    Hide();
}

void TPopupMenu::HandleMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TForm::HandleMouseDown(button, shift, x, y);
    if (!list_->BoundsInForm().Contains({x, y})) {
        Dismiss();
    }
}

void TPopupMenu::HandleMouseMove(TShiftState shift, int x, int y) {
    TForm::HandleMouseMove(shift, x, y);
    const TPoint local = list_->FormToLocal({x, y});
    list_->HandleMouseMove(shift, local.X, local.Y);
}

void TPopupMenu::Choose(int index) {
    std::function<void()> action = list_->Items()[static_cast<std::size_t>(index)].OnClick;
    Dismiss();
    if (action) {
        action();
    }
}
