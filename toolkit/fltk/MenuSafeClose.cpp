#include "toolkit/fltk/MenuSafeClose.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <vector>

namespace {

std::vector<Fl_Window*> pendingCloses;

void DeliverPendingCloses(void*) {
    // The menu's loop ends at its next turn; until then the grab is still held.
    if (Fl::grab() != nullptr) {
        Fl::repeat_timeout(0.01, DeliverPendingCloses);
        return;
    }
    const std::vector<Fl_Window*> windows = std::move(pendingCloses);
    pendingCloses.clear();
    for (Fl_Window* window : windows) {
        Fl::e_number = FL_CLOSE;
        window->do_callback();
    }
}

int DispatchKeepingCloses(int event, Fl_Window* window) {
    Fl_Window* menu = Fl::grab();
    if (event != FL_CLOSE || menu == nullptr || window == nullptr || window == menu)
        return Fl::handle_(event, window);
    if (std::find(pendingCloses.begin(), pendingCloses.end(), window) == pendingCloses.end())
        pendingCloses.push_back(window);
    // Escape, sent straight to the menu, ends it without choosing anything.
    const int key = Fl::e_keysym;
    Fl::e_keysym = FL_Escape;
    menu->handle(FL_KEYBOARD);
    Fl::e_keysym = key;
    Fl::remove_timeout(DeliverPendingCloses);
    Fl::add_timeout(0.0, DeliverPendingCloses);
    return 1;
}

} // namespace

void KeepCloseRequestsDuringMenus() {
    Fl::event_dispatch(DispatchKeepingCloses);
}
