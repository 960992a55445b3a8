#pragma once

#include <functional>
#include <string>

// One entry of a pop-up menu: its caption, whether it can be chosen, whether a divider line
// follows it, and what choosing it does.
struct TMenuItem {
    std::string Caption;
    bool Enabled = true;
    bool DividerAfter = false;
    std::function<void()> OnClick;
};
