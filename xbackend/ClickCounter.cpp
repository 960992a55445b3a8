/*
 * Counts quick, near presses of one button in a row; odd counts, such as the second and fourth
 * press, are double clicks.
 */
#include "xbackend/ClickCounter.h"

#include <cstdlib>

bool ClickCounter::Near(int rootX, int rootY) const {
    return std::abs(rootX - x_) + std::abs(rootY - y_) <= kDoubleClickPixels;
}

bool ClickCounter::Press(unsigned button, unsigned long time, int rootX, int rootY) {
    // The unsigned subtraction makes an earlier time wrap huge, so it counts as too late.
    if (button_ != 0 && button == button_ && Near(rootX, rootY) && time - time_ <= kDoubleClickMs) {
        ++clicks_;
    } else {
        clicks_ = 0;
    }
    button_ = button;
    time_ = time;
    x_ = rootX;
    y_ = rootY;
    return clicks_ % 2 != 0;
}

void ClickCounter::Moved(int rootX, int rootY) {
    if (button_ != 0 && !Near(rootX, rootY)) {
        button_ = 0;
    }
}
