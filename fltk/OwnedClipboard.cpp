// FLTK's message window, the owner of what FLTK copies, is one of its internals.
#define FL_INTERNALS

#include "fltk/OwnedClipboard.h"

#include "desktop/selection/ClipboardKeeping.h"

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/x.H>

namespace {

// Takes the text of a paste FLTK delivers.
class PasteCatcher : public Fl_Widget {
  public:
    PasteCatcher() : Fl_Widget(0, 0, 0, 0) {}
    int handle(int event) override {
        if (event != FL_PASTE) {
            return 0;
        }
        text.emplace(Fl::event_text(), static_cast<std::size_t>(Fl::event_length()));
        return 1;
    }
    void draw() override {}
    std::optional<std::string> text;
};

} // namespace

std::optional<std::string> OwnedClipboardText() {
    // FLTK hands its own clipboard to a paste at once; a paste of another owner's would go
    // through a window of ours, which may be gone, so it is never asked for.
    if (fl_display == nullptr || !OwnsClipboard(fl_display, fl_message_window) ||
        Fl::first_window() == nullptr) {
        return std::nullopt;
    }
    // Static: should FLTK still ask the server, the answer must find it alive.
    static PasteCatcher catcher;
    catcher.text.reset();
    Fl::paste(catcher, 1, Fl::clipboard_plain_text);
    return catcher.text;
}
