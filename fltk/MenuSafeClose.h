#pragma once

#include <vector>

class Fl_Window;

// FLTK 1.3 drops a window's close request (the window manager's close, Alt+F4) that arrives
// while a pop-up menu holds the grab. While this object lives, such a request closes the menu
// instead, as Escape would, and is delivered as soon as the menu is gone. One at a time: FLTK's
// event dispatch hook carries no data of its own.
class MenuSafeClose {
  public:
    MenuSafeClose();
    ~MenuSafeClose();
    MenuSafeClose(const MenuSafeClose&) = delete;
    MenuSafeClose& operator=(const MenuSafeClose&) = delete;

  private:
    static int Dispatch(int event, Fl_Window* window);
    int DispatchKeepingCloses(int event, Fl_Window* window);
    void DeliverPendingCloses();

    // The one that FLTK's dispatch hook reaches.
    static MenuSafeClose* installed_;
    std::vector<Fl_Window*> pendingCloses_;
};
