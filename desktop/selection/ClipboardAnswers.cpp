#include "desktop/selection/ClipboardAnswers.h"

#include "desktop/selection/PastedText.h"

// The protocol's predefined atoms; the header needs no library.
#include <xcb/xproto.h>

std::optional<ClipboardAnswer> AnswerTarget(const ClipboardAtoms& atoms, const std::string& text,
                                            unsigned long takenAt, unsigned long target) {
    ClipboardAnswer answer;
    if (target == atoms.targets) {
        answer.type = XCB_ATOM_ATOM;
        answer.format = 32;
        answer.items = {atoms.targets, atoms.timestamp, atoms.multiple,
                        atoms.utf8,    XCB_ATOM_STRING, atoms.text};
        return answer;
    }
    if (target == atoms.timestamp) {
        answer.type = XCB_ATOM_INTEGER;
        answer.format = 32;
        answer.items = {takenAt};
        return answer;
    }
    // TEXT leaves the encoding to us: Latin-1 where it holds the text, else UTF-8.
    if (target == XCB_ATOM_STRING || (target == atoms.text && FitsLatin1(text))) {
        answer.type = XCB_ATOM_STRING;
        answer.bytes = Utf8ToLatin1(text);
        return answer;
    }
    if (target == atoms.utf8 || target == atoms.text) {
        answer.type = atoms.utf8;
        answer.bytes = text;
        return answer;
    }
    return std::nullopt;
}
