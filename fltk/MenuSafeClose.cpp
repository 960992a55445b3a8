#include "fltk/MenuSafeClose.h"

#include "fltk/FltkVersion.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cassert>

MenuSafeClose* MenuSafeClose::installed_ = nullptr;

MenuSafeClose::MenuSafeClose() {
    assert(installed_ == nullptr && "one MenuSafeClose at a time: FLTK has one dispatch hook");
    installed_ = this;
    Fl::event_dispatch(Dispatch);
}

MenuSafeClose::~MenuSafeClose() {
    Fl::event_dispatch(nullptr);
    installed_ = nullptr;
}

int MenuSafeClose::Dispatch(int event, Fl_Window* window) {
    return installed_->DispatchKeepingCloses(event, window);
}

void MenuSafeClose::DeliverPendingCloses() {
    const std::vector<Fl_Window*> windows = std::move(pendingCloses_);
    pendingCloses_.clear();
    for (Fl_Window* window : windows) {
        Fl::e_number = FL_CLOSE;
        window->do_callback();
    }
}

int MenuSafeClose::DispatchKeepingCloses(int event, Fl_Window* window) {
    Fl_Window* menu = Fl::grab();
    if (event == FL_CLOSE && menu != nullptr && window != nullptr && window != menu) {
        if (std::find(pendingCloses_.begin(), pendingCloses_.end(), window) ==
            pendingCloses_.end()) {
            pendingCloses_.push_back(window);
        }
        // Escape, sent straight to the menu, ends it without choosing anything.
        const int key = Fl::e_keysym;
        Fl::e_keysym = FL_Escape;
        menu->handle(FL_KEYBOARD);
        Fl::e_keysym = key;
        return 1;
    }
    const int handled = Fl::handle_(event, window);
    // The menu ran inside the event that opened it; once that event is done and the grab is
    // gone, the close goes through, and the message loop sees its outcome right away.
    if (!pendingCloses_.empty() && Fl::grab() == nullptr) {
        DeliverPendingCloses();
    }
    return handled;
}
