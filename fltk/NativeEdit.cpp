/*
 * Wraps one TEdit in an FLTK Fl_Input. The constructor copies the control's bounds and font. Every
 * change FLTK reports goes through Changed to TEdit::TextEditedByUser, and SyncFromControl pushes
 * the control's text the other way. handle sends paste keys and middle clicks to FieldPaste,
 * refuses drops, opens a context menu on a right click, and lets the form move the focus before
 * FLTK sees a push.
 */
#include "fltk/NativeEdit.h"

#include "fltk/EventTranslation.h"
#include "fltk/FieldPaste.h"
#include "fltk/FltkFonts.h"
#include "fltk/InputMethod.h"
#include "toolkit/TEdit.h"
#include "toolkit/TForm.h"

#include <FL/Fl.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <cstdlib>

NativeEdit::NativeEdit(TForm& form, TEdit& edit, FieldPaste& paste)
    : Fl_Input(edit.BoundsInForm().Left, edit.BoundsInForm().Top, edit.Width(), edit.Height()),
      form_(form), edit_(edit), paste_(paste) {
    const TFont& font = edit.EffectiveFont();
    textfont(static_cast<Fl_Font>(FontId(font)));
    // The size is the height's magnitude, so -11 and 11 give the same size.
    textsize(std::abs(font.Height));
    box(FL_DOWN_BOX);
    // Changed runs on each edit, not only when the field loses focus.
    when(FL_WHEN_CHANGED);
    callback(Changed, this);
    SyncFromControl();
}

void NativeEdit::SyncFromControl() {
    // The text is set only when it differs, so copying back the text the user has just typed
    // leaves the field untouched.
    if (edit_.Text() != value()) {
        value(edit_.Text().c_str(), static_cast<int>(edit_.Text().size()));
    }
}

void NativeEdit::Changed(Fl_Widget*, void* self) {
    auto* native = static_cast<NativeEdit*>(self);
    // Built from value() and size(), so the whole buffer reaches the control, any NUL bytes
    // included.
    native->edit_.TextEditedByUser(std::string(native->value(), native->size()));
}

void NativeEdit::Paste(bool clipboard) {
    // A read-only field takes no paste, whether it comes from a key, a middle click or the menu.
    if (readonly()) {
        return;
    }
    // The callback reports the pasted text the same way Changed reports typing.
    paste_.Paste(*this, clipboard ? PasteSource::Clipboard : PasteSource::Primary,
                 [this] { Changed(this, this); });
}

int NativeEdit::handle(int event) {
    PassPushedMouseEvent(form_, event);
    switch (event) {
    case FL_KEYBOARD: {
        // FLTK's own paste keys, sent to our receiver instead.
        const int mods = Fl::event_state() & (FL_META | FL_CTRL | FL_ALT);
        // Only Ctrl on its own counts: Ctrl+Alt+V goes on to FLTK. Shift+Insert likewise needs
        // Shift with no Ctrl, Alt or Meta.
        const bool ctrlV = Fl::event_key() == 'v' && mods == FL_CTRL;
        const bool shiftInsert =
            Fl::event_key() == FL_Insert && mods == 0 && Fl::event_state(FL_SHIFT);
        if (ctrlV || shiftInsert) {
            Paste(true);
            return 1;
        }
        break;
    }
    case FL_RELEASE:
        if (Fl::event_button() == FL_MIDDLE_MOUSE) {
            Fl::event_is_click(0);
            Paste(false);
            return 1;
        }
        break;
    // Text only ever arrives through Paste(); a field takes no drops.
    case FL_PASTE:
        return 1;
    case FL_DND_ENTER:
    case FL_DND_DRAG:
    case FL_DND_LEAVE:
    case FL_DND_RELEASE:
        return 0;
    case FL_PUSH:
        if (Fl::event_button() == FL_RIGHT_MOUSE) {
            ShowContextMenu();
            return 1;
        }
        // The form moves the focus by its own rules before FLTK places the cursor.
        form_.FocusByMouse(edit_);
        break;
    case FL_FOCUS:
        if (window() != nullptr && window()->shown()) {
            FocusInputMethod(fl_xid(window()));
        }
        // AutoSelect selects all on a keyboard focus such as Tab: position(size(), 0) puts the
        // cursor at the end and the mark at 0. A click keeps FLTK's cursor placement.
        if (Fl::event() != FL_PUSH && edit_.AutoSelect) {
            const int result = Fl_Input::handle(event);
            position(size(), 0);
            return result;
        }
        break;
    default:
        break;
    }
    return Fl_Input::handle(event);
}

void NativeEdit::ShowContextMenu() {
    const bool hasSelection = position() != mark();
    const bool editable = !readonly();
    // In the edit's own font and size, not FLTK's larger default.
    const auto item = [&](const char* text, int flags) {
        return Fl_Menu_Item{text,       0,          nullptr,
                            nullptr,    flags,      FL_NORMAL_LABEL,
                            textfont(), textsize(), FL_FOREGROUND_COLOR};
    };
    const Fl_Menu_Item items[] = {
        item("Undo", editable ? 0 : FL_MENU_INACTIVE),
        item("Cut", hasSelection && editable ? 0 : FL_MENU_INACTIVE),
        item("Copy", hasSelection ? 0 : FL_MENU_INACTIVE),
        item("Paste", editable ? 0 : FL_MENU_INACTIVE),
        item("Delete", (hasSelection && editable ? 0 : FL_MENU_INACTIVE) | FL_MENU_DIVIDER),
        item("Select All", size() > 0 ? 0 : FL_MENU_INACTIVE),
        {nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    take_focus();
    const Fl_Menu_Item* chosen = items->popup(Fl::event_x(), Fl::event_y());
    if (chosen == nullptr) {
        return;
    }
    // The index follows the order of items, from 0 for Undo to 5 for Select All.
    const int index = static_cast<int>(chosen - items);
    switch (index) {
    case 0:
        undo();
        break;
    case 1:
        // The text is copied to the clipboard first, because cut() only deletes it.
        copy(1);
        cut();
        break;
    case 2:
        copy(1);
        break;
    case 3:
        Paste(true);
        // The return skips the final Changed, since Paste reports through its own callback.
        return;
    case 4:
        cut();
        break;
    case 5:
        position(size(), 0);
        break;
    default:
        break;
    }
    // Every other choice, Select All included, reports the text even when it has not changed.
    Changed(this, this);
}
