#include "fltk/MenuSafeClose.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <vector>

namespace {

std::vector<Fl_Window*> pendingCloses;

void DeliverPendingCloses() {
    const std::vector<Fl_Window*> windows = std::move(pendingCloses);
    pendingCloses.clear();
    for (Fl_Window* window : windows) {
        Fl::e_number = FL_CLOSE;
        window->do_callback();
    }
}

int DispatchKeepingCloses(int event, Fl_Window* window) {
    Fl_Window* menu = Fl::grab();
    if (event == FL_CLOSE && menu != nullptr && window != nullptr && window != menu) {
        if (std::find(pendingCloses.begin(), pendingCloses.end(), window) == pendingCloses.end()) {
            pendingCloses.push_back(window);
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
    if (!pendingCloses.empty() && Fl::grab() == nullptr) {
        DeliverPendingCloses();
    }
    return handled;
}

} // namespace

void KeepCloseRequestsDuringMenus() {
    Fl::event_dispatch(DispatchKeepingCloses);
}
