#pragma once

#include "colour/TColor.h"

#include <string>

// How a pick of a colour on the screen ended, whichever way it was picked: the command-line
// pick, the swatch's pick through the desktop's picker, the portal.
enum class PickOutcome {
    Picked,    // `color` holds the pixel
    Cancelled, // the user backed out
    // The desktop's picker ended without a colour (the portal's response 2): some back-ends answer
    // a user's cancel so. No fault; `message` says what happened, in one clause.
    EndedWithoutColor,
    Failed,           // `message` says why: no display, the grab refused, a lost read
    ScreenUnreadable, // this server cannot give the screen's pixels (XWayland): pick another way
};

struct PickResult {
    PickOutcome outcome = PickOutcome::Failed;
    TColor color = clUnreadablePixel;
    std::string message;
};
