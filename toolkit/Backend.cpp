#include "toolkit/Backend.h"

#include <cstdio>

// Replaced by the toolkit's own error box and hint forms.
void Backend::ShowErrorBox(const std::string& caption, const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void Backend::ShowHint(const std::string&, TPoint, TColor) {}

void Backend::HideHint() {}
