#include "toolkit/Backend.h"

#include "toolkit/TApplication.h"
#include "toolkit/TErrorBox.h"
#include "toolkit/THintWindow.h"

#include <cstdio>

namespace {

// The application whose windows this backend shows; null before it exists.
TApplication* ApplicationOf(const Backend& backend) {
    return Application != nullptr && &Application->GetBackend() == &backend ? Application : nullptr;
}

} // namespace

void Backend::ShowErrorBox(const std::string& caption, const std::string& text) {
    TApplication* application = ApplicationOf(*this);
    // One box at a time, as always: an error raised while a box is up shows none of its own,
    // so it is only written where a log sees it.
    if (application == nullptr || application->ModalForm() != nullptr) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return;
    }
    // A new window each time: a window keeps the size it was made with.
    TErrorBox box(*application);
    box.Run(caption, text);
}

void Backend::ShowHint(const std::string& text, TPoint screenPosition, TColor background) {
    if (TApplication* application = ApplicationOf(*this)) {
        application->HintWindow().ShowAt(text, screenPosition, background);
    }
}

void Backend::HideHint() {
    if (TApplication* application = ApplicationOf(*this)) {
        application->HideHintWindow();
    }
}
