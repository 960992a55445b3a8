/*
 * Builds and sends one AT-SPI signal for each toolkit accessibility notice, on the D-Bus object
 * path that the accessible tree gives each control. Every public notice method reduces to a call
 * of Emit with an interface, a member, a detail string, two integers and one typed value. Emit
 * drops the notice when the control or its form is not exposed. Otherwise it builds the signal
 * through the bus library, sends it, releases it and calls the sent callback. Text offsets and
 * lengths are converted to character counts before they go out.
 */
#include "atspi/EventEmitter.h"

#include "atspi/AccessibleTree.h"
#include "atspi/AtspiCodes.h"
#include "atspi/TextOffsets.h"
#include "dbus/SdBusLibrary.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"

namespace {

constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";
constexpr const char* kWindowEvents = "org.a11y.atspi.Event.Window";

} // namespace

EventEmitter::EventEmitter(const SdBusLibrary& bus, sd_bus* connection, const AccessibleTree& tree,
                           std::function<void()> sent)
    : bus_(bus), connection_(connection), tree_(tree), sent_(std::move(sent)) {}

void EventEmitter::Emit(const TControl& control, const char* interface, const char* member,
                        const char* detail, int detail1, int detail2, char dataType,
                        const void* data) {
    // A control counts only when both it and its form are exposed, so a control with no form sends
    // nothing.
    if (!AccessibleTree::Exposed(control) || control.Form() == nullptr ||
        !AccessibleTree::Exposed(*control.Form())) {
        return;
    }
    const std::string path = tree_.PathOf(&control);
    sd_bus_message* signal = nullptr;
    // If the signal cannot be created, nothing is sent and sent_ is not called.
    if (bus_.message_new_signal(connection_, &signal, path.c_str(), interface, member) < 0) {
        return;
    }
    // A one-character signature for the variant: for example, 's' becomes "s".
    const char type[2] = {dataType, '\0'};
    bus_.message_append(signal, "sii", detail, detail1, detail2);
    bus_.message_open_container(signal, 'v', type);
    bus_.message_append_basic(signal, dataType, data);
    bus_.message_close_container(signal);
    // The trailing a{sv} is always sent empty.
    bus_.message_open_container(signal, 'a', "{sv}");
    bus_.message_close_container(signal);
    bus_.send(connection_, signal, nullptr);
    bus_.message_unref(signal);
    // Runs once for each signal handed to send, whatever send returned.
    sent_();
}

void EventEmitter::StateChanged(TControl& control, TAccessState state, bool on) {
    const std::int32_t zero = 0;
    // detail1 carries the new state as 1 or 0, and the attached value is an unused integer zero.
    Emit(control, kObjectEvents, "StateChanged", AtspiCodes::StateName(state), on ? 1 : 0, 0, 'i',
         &zero);
}

void EventEmitter::WindowActivated(TForm& form, bool active) {
    // Kept in a local so the pointer passed to Emit stays valid through the send.
    const std::string name = form.AccessName();
    const char* text = name.c_str();
    Emit(form, kWindowEvents, active ? "Activate" : "Deactivate", "", 0, 0, 's', text);
}

void EventEmitter::NameChanged(TControl& control) {
    const std::string name = control.AccessName();
    const char* text = name.c_str();
    Emit(control, kObjectEvents, "PropertyChange", "accessible-name", 0, 0, 's', text);
}

void EventEmitter::DescriptionChanged(TControl& control) {
    const std::string description = control.AccessDescription();
    const char* text = description.c_str();
    Emit(control, kObjectEvents, "PropertyChange", "accessible-description", 0, 0, 's', text);
}

void EventEmitter::ValueChanged(TControl& control) {
    // A control that reports no value sends the Current of a default-constructed TAccessValue.
    const double value = control.AccessValue().value_or(TAccessValue{}).Current;
    Emit(control, kObjectEvents, "PropertyChange", "accessible-value", 0, 0, 'd', &value);
}

void EventEmitter::TextChanged(TControl& control, const char* kind, std::size_t at,
                               std::string_view text) {
    // Only edits send text events; for any other control the notice is dropped.
    const auto* edit = dynamic_cast<const TEdit*>(&control);
    if (edit == nullptr) {
        return;
    }
    // The text before and after the change agree up to it, so the offset counts the same in
    // either.
    const int offset = TextOffsets::CharactersIn(edit->Text(), at);
    // The text is copied into a std::string so it ends in a NUL for the string append.
    const std::string piece(text);
    const char* data = piece.c_str();
    // detail1 is the offset in characters, and detail2 is the length of the inserted or deleted
    // text in characters.
    Emit(control, kObjectEvents, "TextChanged", kind, offset, TextOffsets::CharacterCount(piece),
         's', data);
}

void EventEmitter::TextInserted(TControl& control, std::size_t at, std::string_view text) {
    TextChanged(control, "insert", at, text);
}

void EventEmitter::TextDeleted(TControl& control, std::size_t at, std::string_view text) {
    TextChanged(control, "delete", at, text);
}

void EventEmitter::CaretMoved(TControl& control, std::size_t at) {
    const auto* edit = dynamic_cast<const TEdit*>(&control);
    const std::int32_t zero = 0;
    // The offset is in characters for an edit, and 0 for any other control.
    Emit(control, kObjectEvents, "TextCaretMoved", "",
         edit != nullptr ? TextOffsets::CharactersIn(edit->Text(), at) : 0, 0, 'i', &zero);
}

void EventEmitter::SelectionChanged(TControl& control) {
    const std::int32_t zero = 0;
    Emit(control, kObjectEvents, "TextSelectionChanged", "", 0, 0, 'i', &zero);
}
