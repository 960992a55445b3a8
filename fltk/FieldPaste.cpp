/*
 * Takes every X event to the selection receiver before FLTK sees it, and carries a paste from
 * request to insertion. Paste asks the receiver for the text. A one-shot timeout set by
 * ArmStallTimeout wakes the receiver when a stalled transfer is due to be given up. The reply
 * callback cuts the text to the field's room and inserts it. Each event the receiver consumes
 * re-arms the timeout.
 */
#include "fltk/FieldPaste.h"

#include "desktop/selection/PastedText.h"
#include "fltk/FltkVersion.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>

#include <algorithm>
#include <memory>

// One timeout, at the moment the running transfer is due to be given up; it moves with every
// sign of progress.
void FieldPaste::ArmStallTimeout() {
    Fl::remove_timeout(Stalled, this);
    const long ms = receiver_.MsUntilGiveUp();
    if (ms >= 0) {
        Fl::add_timeout(static_cast<double>(ms) / 1000.0, Stalled, this);
    }
}

FieldPaste::FieldPaste(XDisplay* display) : receiver_(display) {
    Fl::add_system_handler(FilterXEvent, this);
}

FieldPaste::~FieldPaste() {
    Fl::remove_system_handler(FilterXEvent);
    Fl::remove_timeout(Stalled, this);
}

int FieldPaste::FilterXEvent(void* event, void* self) {
    auto* paste = static_cast<FieldPaste*>(self);
    // Returning 1 tells FLTK the event is consumed; 0 lets FLTK handle it as usual.
    if (!paste->receiver_.FilterEvent(event)) {
        return 0;
    }
    paste->ArmStallTimeout();
    return 1;
}

void FieldPaste::Stalled(void* self) {
    auto* paste = static_cast<FieldPaste*>(self);
    paste->receiver_.GiveUpIfOverdue();
    paste->ArmStallTimeout();
}

bool InsertIntoField(Fl_Input& field, std::string_view text) {
    const int start = std::min(field.position(), field.mark());
    const int end = std::max(field.position(), field.mark());
    // The field's byte count once the selection is gone. For example, a 30-byte field with 10
    // bytes selected keeps 20, and room is the limit minus 20, or 0 if the field is already over
    // it.
    const auto kept = static_cast<std::size_t>(field.size() - (end - start));
    const std::size_t room = kept < kMaxFieldBytes ? kMaxFieldBytes - kept : 0;
    const std::size_t length = Utf8PrefixLength(text, room);
    if (length == 0) {
        return false;
    }
    field.replace(start, end, text.data(), static_cast<int>(length));
    return true;
}

void FieldPaste::Paste(Fl_Input& field, PasteSource source, std::function<void()> changed) {
    // Lets the callback, which may run after the field is destroyed, notice that without touching
    // the field.
    auto tracker = std::make_shared<Fl_Widget_Tracker>(&field);
    // Drops a timeout left from an earlier paste; ArmStallTimeout below sets the one for this
    // request.
    Fl::remove_timeout(Stalled, this);
    receiver_.Request(
        source == PasteSource::Clipboard ? SelectionReceiver::Source::Clipboard
                                         : SelectionReceiver::Source::Primary,
        fl_event_time,
        [this, tracker, &field, changed = std::move(changed)](std::optional<std::string> text) {
            Fl::remove_timeout(Stalled, this);
            if (!text || tracker->deleted()) {
                return;
            }
            if (InsertIntoField(field, *text) && changed) {
                changed();
            }
        });
    ArmStallTimeout();
}
