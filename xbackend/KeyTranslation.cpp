/*
 * Turns X key and pointer-state data into the toolkit's terms. A keysym picks one of the named
 * keys, with keypad variants folded onto their main keys. The modifier and button bits become a
 * shift-state set, and key text is filtered so shortcuts and control characters type nothing.
 * Latin1ToUtf8 re-encodes single-byte Latin-1 text as UTF-8.
 */
#include "xbackend/KeyTranslation.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>

namespace {

// Keypad keysyms join their main keys, so KP_Left and Left both give kLeft; any keysym not listed,
// letters included, gives kOther.
TKey KeyOf(unsigned long keysym) {
    switch (keysym) {
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
        return TKey::kTab;
    case XK_Return:
    case XK_KP_Enter:
        return TKey::kReturn;
    case XK_Escape:
        return TKey::kEscape;
    case XK_BackSpace:
        return TKey::kBackSpace;
    case XK_Delete:
    case XK_KP_Delete:
        return TKey::kDelete;
    case XK_Insert:
    case XK_KP_Insert:
        return TKey::kInsert;
    case XK_Left:
    case XK_KP_Left:
        return TKey::kLeft;
    case XK_Right:
    case XK_KP_Right:
        return TKey::kRight;
    case XK_Up:
    case XK_KP_Up:
        return TKey::kUp;
    case XK_Down:
    case XK_KP_Down:
        return TKey::kDown;
    case XK_Home:
    case XK_KP_Home:
        return TKey::kHome;
    case XK_End:
    case XK_KP_End:
        return TKey::kEnd;
    case XK_Prior:
    case XK_KP_Prior:
        return TKey::kPageUp;
    case XK_Next:
    case XK_KP_Next:
        return TKey::kPageDown;
    case XK_Menu:
        return TKey::kMenu;
    default:
        return TKey::kOther;
    }
}

} // namespace

TShiftState ShiftStateFromX(unsigned state) {
    TShiftState shift = 0;
    if (state & ShiftMask) {
        shift |= ssShift;
    }
    if (state & Mod1Mask) {
        shift |= ssAlt;
    }
    if (state & ControlMask) {
        shift |= ssCtrl;
    }
    if (state & Button1Mask) {
        shift |= ssLeft;
    }
    if (state & Button2Mask) {
        shift |= ssMiddle;
    }
    if (state & Button3Mask) {
        shift |= ssRight;
    }
    return shift;
}

TKeyEvent TranslateKey(unsigned long keysym, unsigned long unshifted, unsigned state,
                       std::string text) {
    TKeyEvent key;
    key.Key = KeyOf(keysym);
    // Button bits are masked off, so a key event's shift carries only Shift, Alt and Ctrl.
    key.Shift = ShiftStateFromX(state) & (ssShift | ssAlt | ssCtrl);
    // Letter is set only for ASCII letters and digits, lowercased: an unshifted 'Q' gives 'q'. Any
    // other symbol leaves Letter at TKeyEvent's default.
    if ((unshifted >= 'a' && unshifted <= 'z') || (unshifted >= '0' && unshifted <= '9')) {
        key.Letter = static_cast<char32_t>(unshifted);
    } else if (unshifted >= 'A' && unshifted <= 'Z') {
        key.Letter = static_cast<char32_t>(unshifted - 'A' + 'a');
    }
    // Named keys such as Tab, Return or the arrows, and chords with Ctrl or Alt, type no text even
    // when X supplied some.
    if ((key.Shift & (ssCtrl | ssAlt)) != 0 || key.Key != TKey::kOther) {
        text.clear();
    }
    // Any C0 control byte or DEL still left is removed; bytes 0x80 and above stay, so UTF-8
    // sequences pass intact.
    std::erase_if(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    key.Text = std::move(text);
    return key;
}

std::string Latin1ToUtf8(std::string_view latin1) {
    std::string utf8;
    // The output is at least as long as the input and at most twice as long, so the input size is
    // a lower bound for the reservation.
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // A byte from 0x80 up becomes two bytes. For example, 0xE9 gives 0xC0|3 = 0xC3, then
            // 0x80|0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
