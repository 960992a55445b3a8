#pragma once

#include "colour/TColor.h"
#include "services/OutsideColorPicker.h"

#include <functional>
#include <string>

// What the windows ask of the desktop, in one set: the program installs the X desktop's
// services at start (app/), each test fixture its own fakes. A service left empty does nothing:
// no pixel can be read, no address opens, and the screen needs no outside picker.
struct DesktopServices {
    // The colour of the screen pixel under the pointer now; clUnreadablePixel when it cannot be
    // read.
    std::function<TColor()> ReadPixelUnderPointer;
    // Hands a web address to the desktop's browser; whether it opened is not reported.
    std::function<void(const std::string&)> OpenWebAddress;
    // Not owned; must outlive its installation.
    OutsideColorPicker* OutsidePicker = nullptr;
};

void InstallDesktopServices(DesktopServices services);
const DesktopServices& Desktop();

// Desktop().ReadPixelUnderPointer, or clUnreadablePixel when there is none.
TColor ReadScreenPixel();
