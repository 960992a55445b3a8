#pragma once

#include "desktop/x11display/XDisplay.h"

#include <string>

// The X display named by DISPLAY, opened with our X error handlers already in place (a server
// that dies during start-up still gets our message), or why it could not be opened.
struct DisplayOpening {
    XDisplay* display = nullptr;
    // The display's name as DISPLAY gives it; empty when DISPLAY is not set.
    std::string name;
    // When display is null: a message for stderr, starting "tincturo:", that names the display
    // and the cause.
    std::string failure;
    // The same without the program's name, for a caller that adds its own.
    std::string reason;
};

// A display lost later ends the process with lostDisplayStatus.
DisplayOpening OpenDisplay(int lostDisplayStatus = 1);
