/*
 * Turns off X Render for Xft text when the default visual is neither TrueColor nor DirectColor, by
 * setting Xft's display defaults with render false.
 */
#include "desktop/screen/IndexedVisualText.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

void DrawTextWithoutRenderOnIndexedVisuals(XDisplay* display) {
    const Visual* visual = DefaultVisual(display, DefaultScreen(display));
    if (visual->c_class == TrueColor || visual->c_class == DirectColor) {
        return;
    }
    FcPattern* defaults = FcPatternCreate();
    FcPatternAddBool(defaults, XFT_RENDER, FcFalse);
    // Xft keeps the pattern as the display's defaults.
    XftDefaultSet(display, defaults);
}
