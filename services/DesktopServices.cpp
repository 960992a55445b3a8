/*
 * Holds one process-wide DesktopServices in a function-local static: InstallDesktopServices
 * replaces it whole, and every Desktop() reference sees the change.
 */
#include "services/DesktopServices.h"

namespace {
DesktopServices& Installed() {
    static DesktopServices services;
    return services;
}
} // namespace

void InstallDesktopServices(DesktopServices services) {
    Installed() = std::move(services);
}

const DesktopServices& Desktop() {
    return Installed();
}

TColor ReadScreenPixel() {
    const DesktopServices& desktop = Desktop();
    return desktop.ReadPixelUnderPointer ? desktop.ReadPixelUnderPointer() : clUnreadablePixel;
}
