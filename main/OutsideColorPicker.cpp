/*
 * Holds one process-wide picker pointer, null until SetOutsideColorPicker installs one;
 * InstalledOutsideColorPicker returns the last one set.
 */
#include "main/OutsideColorPicker.h"

namespace {
OutsideColorPicker*& Picker() {
    static OutsideColorPicker* picker = nullptr;
    return picker;
}
} // namespace

void SetOutsideColorPicker(OutsideColorPicker* picker) {
    Picker() = picker;
}

OutsideColorPicker* InstalledOutsideColorPicker() {
    return Picker();
}
