/*
 * Builds the expected _NET_WM_ICON data from the program's own icon table and reads a window's
 * actual property in the same width, height, pixels layout, so the two compare item by item.
 */
#include "tests/e2e/support/IconProperty.h"

#include "resources/WindowIcons.h"
#include "tests/e2e/support/WindowQueries.h"

#include <X11/Xatom.h>

std::vector<unsigned long> IconProperty(Display* display, Window window) {
    std::vector<unsigned long> items = LongProperty(display, window, "_NET_WM_ICON", XA_CARDINAL);
    for (unsigned long& item : items) {
        // Drops the sign extension where long is 64 bits: a pixel 0xFF000000 comes back as
        // 0xFFFFFFFFFF000000 and is masked back.
        item &= 0xFFFFFFFFul;
    }
    return items;
}

std::vector<unsigned long> ProgramIconProperty() {
    std::vector<unsigned long> items;
    for (const WindowIcon& size : WindowIcons()) {
        items.push_back(static_cast<unsigned long>(size.width));
        items.push_back(static_cast<unsigned long>(size.height));
        items.insert(items.end(), size.pixels.begin(), size.pixels.end());
    }
    return items;
}
