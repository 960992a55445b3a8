// The interfaces of windows and controls: Component, Text, EditableText, Value and Action.
#include "atspi/AtspiCodes.h"
#include "atspi/ObjectServer.h"
#include "atspi/TextOffsets.h"
#include "dbus/SdBusLibrary.h"
#include "toolkit/TApplication.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"

#include <algorithm>

namespace {

// Component layers: a window, and a control in one.
constexpr std::uint32_t kLayerWidget = 3;
constexpr std::uint32_t kLayerWindow = 7;

} // namespace

// Returns the bounds in form coordinates, or on screen when asked: a control at (10, 20) in a
// window whose client area starts at (100, 200) gives (110, 220). With no native window or no
// known origin, the form coordinates come back even for a screen request.
TRect ObjectServer::Extents(const TControl* control, std::uint32_t coordinates) const {
    const TRect inForm = control->BoundsInForm();
    if (coordinates != AtspiCodes::kScreenCoords) {
        return inForm;
    }
    const TForm* form = control->Form();
    NativeWindow* native = form != nullptr ? form->Native() : nullptr;
    const std::optional<TPoint> origin =
        native != nullptr ? native->ClientOriginOnScreen() : std::nullopt;
    if (!origin) {
        return inForm;
    }
    return inForm.Offset(origin->X, origin->Y);
}

// Each member is matched together with its signature. A known member with another signature gets
// InvalidArgs, and any other member returns false.
bool ObjectServer::Component(Call& c) {
    TControl* control = c.control;
    std::uint32_t coordinates = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (c.Is("GetExtents", "u")) {
        bus_.message_read(c.message, "u", &coordinates);
        const TRect r = Extents(control, coordinates);
        bus_.message_append(c.Reply(), "(iiii)", r.Left, r.Top, r.Width, r.Height);
    } else if (c.Is("GetPosition", "u")) {
        bus_.message_read(c.message, "u", &coordinates);
        const TRect r = Extents(control, coordinates);
        bus_.message_append(c.Reply(), "ii", r.Left, r.Top);
    } else if (c.Is("GetSize", "")) {
        // Size needs no coordinate type, because it is the same in both.
        bus_.message_append(c.Reply(), "ii", control->Width(), control->Height());
    } else if (c.Is("Contains", "iiu") || c.Is("GetAccessibleAtPoint", "iiu")) {
        bus_.message_read(c.message, "iiu", &x, &y, &coordinates);
        const TRect r = Extents(control, coordinates);
        // The point is moved back into form coordinates by the offset Extents added: with a screen
        // origin of (100, 200), the point (150, 230) becomes (50, 30).
        const TPoint at{x - (r.Left - control->BoundsInForm().Left),
                        y - (r.Top - control->BoundsInForm().Top)};
        if (c.member == "Contains") {
            bus_.message_append(c.Reply(), "b", r.Contains({x, y}) ? 1 : 0);
        } else {
            // The deepest exposed control under the point, within this one.
            const TControl* hit = nullptr;
            if (auto* container = dynamic_cast<TWinControl*>(control)) {
                // Walks up from the control ControlAt returns and takes the first exposed one.
                // Reaching this control itself gives no hit, and only containers are searched.
                for (const TControl* under = container->ControlAt(at); under != nullptr;
                     under = under->Parent()) {
                    if (under == control) {
                        break;
                    }
                    if (AccessibleTree::Exposed(*under)) {
                        hit = under;
                        break;
                    }
                }
            }
            AppendReference(c.Reply(), hit, hit == nullptr);
        }
    } else if (c.Is("GetLayer", "")) {
        // A control with no parent is a window.
        bus_.message_append(c.Reply(), "u",
                            control->Parent() == nullptr ? kLayerWindow : kLayerWidget);
    } else if (c.Is("GetMDIZOrder", "")) {
        bus_.message_append(c.Reply(), "n", static_cast<std::int16_t>(0));
    } else if (c.Is("GetAlpha", "")) {
        bus_.message_append(c.Reply(), "d", 1.0);
    } else if (c.Is("GrabFocus", "")) {
        // A click would focus a tab stop in the window that has the keyboard.
        auto* windowed = dynamic_cast<TWinControl*>(control);
        TForm* form = control->Form();
        // Focus is given, as a click would give it, only to a tab stop that takes user input in
        // the window that has focus. Otherwise the reply is false and nothing changes.
        const bool ok = windowed != nullptr && windowed->TabStop && form != nullptr &&
                        form->HasWindowFocus() && windowed->TakesUserInput();
        if (ok) {
            form->FocusByMouse(*windowed);
        }
        bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    } else if (c.Is("SetExtents", "iiiiu") || c.Is("SetPosition", "iiu") || c.Is("SetSize", "ii") ||
               c.Is("ScrollTo", "u") || c.Is("ScrollToPoint", "uii")) {
        // The windows keep their place and size; nothing scrolls.
        bus_.message_append(c.Reply(), "b", 0);
    } else if (c.Named("GetExtents") || c.Named("GetPosition") || c.Named("GetSize") ||
               c.Named("Contains") || c.Named("GetAccessibleAtPoint") || c.Named("GetLayer") ||
               c.Named("GetMDIZOrder") || c.Named("GetAlpha") || c.Named("GrabFocus") ||
               c.Named("SetExtents") || c.Named("SetPosition") || c.Named("SetSize") ||
               c.Named("ScrollTo") || c.Named("ScrollToPoint")) {
        // A known member called with the wrong signature.
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}

bool ObjectServer::Text(Call& c) {
    // The reference cast throws std::bad_cast unless the control is a TEdit, so only edits may be
    // sent here.
    auto& edit = dynamic_cast<TEdit&>(*c.control);
    const std::string& text = edit.Text();
    // Clients count characters while the edit stores bytes. byteOf clamps a character offset to
    // 0..count before converting, so 9 in a 3-character text is taken as 3.
    const int count = TextOffsets::CharacterCount(text);
    auto byteOf = [&](std::int32_t characters) {
        return TextOffsets::ByteOfCharacter(text, std::clamp(characters, 0, count));
    };
    // A negative end means the end of the text, and an end at or before the start gives an empty
    // string; slice(1, -1) of a 3-character text gives characters 1 to 3.
    auto slice = [&](int from, int to) {
        const std::size_t a = byteOf(from);
        const std::size_t b = byteOf(to < 0 ? count : to);
        return b > a ? text.substr(a, b - a) : std::string();
    };
    auto appendSpan = [&](std::pair<int, int> span) {
        bus_.message_append(c.Reply(), "sii", slice(span.first, span.second).c_str(), span.first,
                            span.second);
    };
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::uint32_t unit = 0;
    if (c.Is("GetText", "ii")) {
        bus_.message_read(c.message, "ii", &a, &b);
        bus_.message_append(c.Reply(), "s", slice(a, b).c_str());
    } else if (c.Is("GetTextAtOffset", "iu") || c.Is("GetStringAtOffset", "iu")) {
        bus_.message_read(c.message, "iu", &a, &unit);
        // The boundary types (1, 2 words; beyond, lines) and the granularities (1 word; beyond,
        // sentences to paragraphs) agree on what a one-line field needs.
        appendSpan(TextOffsets::SpanAt(text, a, unit));
    } else if (c.Is("GetTextBeforeOffset", "iu")) {
        bus_.message_read(c.message, "iu", &a, &unit);
        const auto at = TextOffsets::SpanAt(text, a, unit);
        // The span before is the one holding the character just ahead of the current span; a span
        // starting at 0 has none, and (0, 0) is sent.
        appendSpan(at.first > 0 ? TextOffsets::SpanAt(text, at.first - 1, unit) : std::pair{0, 0});
    } else if (c.Is("GetTextAfterOffset", "iu")) {
        bus_.message_read(c.message, "iu", &a, &unit);
        const auto at = TextOffsets::SpanAt(text, a, unit);
        // At the end of the text, or when the span at the offset is empty, (count, count) is sent
        // instead of the same empty span again.
        appendSpan(at.second < count && at.second > at.first
                       ? TextOffsets::SpanAt(text, at.second, unit)
                       : std::pair{count, count});
    } else if (c.Is("GetCharacterAtOffset", "i")) {
        bus_.message_read(c.message, "i", &a);
        const std::string character = a >= 0 && a < count ? slice(a, a + 1) : std::string();
        std::int32_t code = 0;
        if (!character.empty()) {
            const auto lead = static_cast<unsigned char>(character[0]);
            // Decodes one UTF-8 sequence to its code point. For "ñ", bytes 0xC3 0xB1, the lead has
            // one follower and keeps 0xC3 & 0x1F = 3; then (3 << 6) | 0x31 = 241. An offset out of
            // range gives 0.
            const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
            code = extra == 0 ? lead : lead & (0x3F >> extra);
            for (std::size_t i = 1; i < character.size(); ++i) {
                code = (code << 6) | (static_cast<unsigned char>(character[i]) & 0x3F);
            }
        }
        bus_.message_append(c.Reply(), "i", code);
    } else if (c.Is("GetAttributeValue", "is")) {
        // The field carries no attributes, so every attribute value is empty.
        bus_.message_append(c.Reply(), "s", "");
    } else if (c.Is("GetAttributes", "i") || c.Is("GetAttributeRun", "ib")) {
        sd_bus_message* r = c.Reply();
        bus_.message_open_container(r, 'a', "{ss}");
        bus_.message_close_container(r);
        // An empty attribute set whose run covers the whole text, 0 to count.
        bus_.message_append(r, "ii", 0, count);
    } else if (c.Is("GetDefaultAttributes", "") || c.Is("GetDefaultAttributeSet", "")) {
        sd_bus_message* r = c.Reply();
        bus_.message_open_container(r, 'a', "{ss}");
        bus_.message_close_container(r);
    } else if (c.Is("GetCharacterExtents", "iu") || c.Is("GetRangeExtents", "iiu")) {
        // The field's box: what a magnifier needs to follow the caret to the field.
        std::uint32_t coordinates = 0;
        // The offsets are read but not used: every character and range gets the box of the whole
        // field.
        if (c.member == "GetCharacterExtents") {
            bus_.message_read(c.message, "iu", &a, &coordinates);
        } else {
            bus_.message_read(c.message, "iiu", &a, &b, &coordinates);
        }
        const TRect r = Extents(c.control, coordinates);
        bus_.message_append(c.Reply(), "iiii", r.Left, r.Top, r.Width, r.Height);
    } else if (c.Is("GetOffsetAtPoint", "iiu")) {
        // -1: no offset is given for a point.
        bus_.message_append(c.Reply(), "i", -1);
    } else if (c.Is("GetNSelections", "")) {
        // There is at most one selection, and only when it is not empty.
        bus_.message_append(c.Reply(), "i", edit.SelectionStart() != edit.SelectionEnd() ? 1 : 0);
    } else if (c.Is("GetSelection", "i")) {
        bus_.message_read(c.message, "i", &a);
        const bool has = a == 0 && edit.SelectionStart() != edit.SelectionEnd();
        // The edit's byte offsets are converted back to character offsets for the reply.
        bus_.message_append(c.Reply(), "ii",
                            has ? TextOffsets::CharactersIn(text, edit.SelectionStart()) : 0,
                            has ? TextOffsets::CharactersIn(text, edit.SelectionEnd()) : 0);
    } else if (c.Is("SetCaretOffset", "i")) {
        bus_.message_read(c.message, "i", &a);
        // The caret is set as an empty selection at the character offset.
        const bool ok = edit.SetAccessSelection(byteOf(a), byteOf(a));
        bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    } else if (c.Is("AddSelection", "ii") || c.Is("SetSelection", "iii")) {
        std::int32_t index = 0;
        if (c.member == "AddSelection") {
            bus_.message_read(c.message, "ii", &a, &b);
        } else {
            bus_.message_read(c.message, "iii", &index, &a, &b);
        }
        // AddSelection carries no index, so index stays 0; SetSelection accepts only selection 0.
        const bool ok = index == 0 && edit.SetAccessSelection(byteOf(a), byteOf(b));
        bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    } else if (c.Is("RemoveSelection", "i")) {
        bus_.message_read(c.message, "i", &a);
        // Removing the selection collapses it at the caret.
        const bool ok =
            a == 0 && edit.SetAccessSelection(edit.CaretPosition(), edit.CaretPosition());
        bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    } else if (c.Named("GetText") || c.Named("GetTextAtOffset") || c.Named("GetStringAtOffset") ||
               c.Named("GetTextBeforeOffset") || c.Named("GetTextAfterOffset") ||
               c.Named("GetCharacterAtOffset") || c.Named("GetAttributeValue") ||
               c.Named("GetAttributes") || c.Named("GetAttributeRun") ||
               c.Named("GetDefaultAttributes") || c.Named("GetDefaultAttributeSet") ||
               c.Named("GetCharacterExtents") || c.Named("GetRangeExtents") ||
               c.Named("GetOffsetAtPoint") || c.Named("GetNSelections") ||
               c.Named("GetSelection") || c.Named("SetCaretOffset") || c.Named("AddSelection") ||
               c.Named("SetSelection") || c.Named("RemoveSelection")) {
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}

bool ObjectServer::EditableText(Call& c) {
    auto& edit = dynamic_cast<TEdit&>(*c.control);
    const std::string& text = edit.Text();
    const int count = TextOffsets::CharacterCount(text);
    auto byteOf = [&](std::int32_t characters) {
        return TextOffsets::ByteOfCharacter(text, std::clamp(characters, 0, count));
    };
    std::int32_t a = 0;
    std::int32_t b = 0;
    const char* inserted = nullptr;
    bool ok = false;
    if (c.Is("SetTextContents", "s")) {
        bus_.message_read(c.message, "s", &inserted);
        // Replaces the whole text, bytes 0 to its size.
        ok = edit.ReplaceAccessText(0, text.size(), inserted);
    } else if (c.Is("InsertText", "isi")) {
        std::int32_t length = 0;
        bus_.message_read(c.message, "isi", &a, &inserted, &length);
        std::string_view piece(inserted);
        // The length counts characters; a negative one means all of it.
        if (length >= 0) {
            // With "héllo" and a length of 2, the piece is "hé".
            piece = piece.substr(0, TextOffsets::ByteOfCharacter(piece, length));
        }
        ok = edit.ReplaceAccessText(byteOf(a), byteOf(a), piece);
    } else if (c.Is("DeleteText", "ii") || c.Is("CutText", "ii") || c.Is("CopyText", "ii")) {
        bus_.message_read(c.message, "ii", &a, &b);
        // The ends may come in either order; they are sorted and clamped before use.
        const std::size_t from = byteOf(std::min(a, b));
        const std::size_t to = byteOf(std::max(a, b));
        // Cut and Copy put the range on the clipboard, but only when the range is not empty and
        // the field takes user input.
        if (c.member != "DeleteText" && to > from && edit.TakesUserInput()) {
            application_.GetBackend().OwnSelection(TSelection::Clipboard,
                                                   text.substr(from, to - from));
        }
        if (c.member == "CopyText") {
            // CopyText's reply carries no value, and the text stays as it is.
            c.Reply();
            return true;
        }
        ok = edit.ReplaceAccessText(from, to, "");
    } else if (c.Is("PasteText", "i")) {
        // A paste waits for another program's answer; a client types its text instead.
        ok = false;
    } else if (c.Named("SetTextContents") || c.Named("InsertText") || c.Named("DeleteText") ||
               c.Named("CutText") || c.Named("CopyText") || c.Named("PasteText")) {
        // Returns here, before the boolean reply below is built.
        c.InvalidArgs();
        return true;
    } else {
        return false;
    }
    // One boolean reply serves SetTextContents, InsertText, DeleteText, CutText and PasteText.
    bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    return true;
}

bool ObjectServer::Value(Call&) {
    return false; // properties only
}

bool ObjectServer::Action(Call& c) {
    std::int32_t index = 0;
    // Reads the action index; only index 0, the single "click" action, exists.
    auto one = [&](const char* signature) {
        bus_.message_read(c.message, signature, &index);
        return index == 0;
    };
    if (c.Is("GetName", "i") || c.Is("GetLocalizedName", "i")) {
        bus_.message_append(c.Reply(), "s", one("i") ? "click" : "");
    } else if (c.Is("GetDescription", "i") || c.Is("GetKeyBinding", "i")) {
        // The index is read, but every description and key binding is empty.
        one("i");
        bus_.message_append(c.Reply(), "s", "");
    } else if (c.Is("GetActions", "")) {
        sd_bus_message* r = c.Reply();
        bus_.message_open_container(r, 'a', "(sss)");
        bus_.message_append(r, "(sss)", "click", "click", "");
        bus_.message_close_container(r);
    } else if (c.Is("DoAction", "i")) {
        // Index 0 runs the control's own click, and the reply says whether it took effect.
        const bool ok = one("i") && c.control->AccessClick();
        bus_.message_append(c.Reply(), "b", ok ? 1 : 0);
    } else if (c.Named("GetName") || c.Named("GetLocalizedName") || c.Named("GetDescription") ||
               c.Named("GetKeyBinding") || c.Named("GetActions") || c.Named("DoAction")) {
        c.InvalidArgs();
    } else {
        return false;
    }
    return true;
}
