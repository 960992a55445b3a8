#pragma once

#include "colour/TColor.h"

#include <string>

// How an interactive pick of a screen pixel ended, whichever way the pixel was picked.
enum class PickOutcome {
    Picked,           // `color` holds the pixel
    Cancelled,        // the user backed out, or the picker ended without a colour (`message`)
    Failed,           // `message` says why: no display, the grab refused, a lost read
    ScreenUnreadable, // this server cannot give the screen's pixels (XWayland): pick another way
};

struct PickResult {
    PickOutcome outcome = PickOutcome::Failed;
    TColor color = clUnreadablePixel;
    std::string message;
};
