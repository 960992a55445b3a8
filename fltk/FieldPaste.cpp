#include "fltk/FieldPaste.h"

#include "desktop/PastedText.h"
#include "desktop/SelectionReceiver.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<SelectionReceiver> receiver;

void Stalled(void*);

// One timeout, at the moment the running transfer is due to be given up; it moves with every
// sign of progress.
void ArmStallTimeout() {
    Fl::remove_timeout(Stalled);
    const long ms = receiver ? receiver->MsUntilGiveUp() : -1;
    if (ms >= 0) {
        Fl::add_timeout(static_cast<double>(ms) / 1000.0, Stalled);
    }
}

void Stalled(void*) {
    if (receiver) {
        receiver->GiveUpIfOverdue();
    }
    ArmStallTimeout();
}

int FilterXEvent(void* event, void*) {
    if (!receiver || !receiver->FilterEvent(event)) {
        return 0;
    }
    ArmStallTimeout();
    return 1;
}

} // namespace

void InstallFieldPaste(XDisplay* display) {
    receiver = std::make_unique<SelectionReceiver>(display);
    Fl::add_system_handler(FilterXEvent, nullptr);
}

bool InsertIntoField(Fl_Input& field, std::string_view text) {
    const int start = std::min(field.position(), field.mark());
    const int end = std::max(field.position(), field.mark());
    const auto kept = static_cast<std::size_t>(field.size() - (end - start));
    const std::size_t room = kept < kMaxFieldBytes ? kMaxFieldBytes - kept : 0;
    const std::size_t length = Utf8PrefixLength(text, room);
    if (length == 0) {
        return false;
    }
    field.replace(start, end, text.data(), static_cast<int>(length));
    return true;
}

void PasteIntoField(Fl_Input& field, PasteSource source, std::function<void()> changed) {
    if (!receiver) {
        return;
    }
    auto tracker = std::make_shared<Fl_Widget_Tracker>(&field);
    Fl::remove_timeout(Stalled);
    receiver->Request(
        source == PasteSource::Clipboard ? SelectionReceiver::Source::Clipboard
                                         : SelectionReceiver::Source::Primary,
        fl_event_time,
        [tracker, &field, changed = std::move(changed)](std::optional<std::string> text) {
            Fl::remove_timeout(Stalled);
            if (!text || tracker->deleted()) {
                return;
            }
            if (InsertIntoField(field, *text) && changed) {
                changed();
            }
        });
    ArmStallTimeout();
}
