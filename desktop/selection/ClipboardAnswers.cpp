/*
 * Builds the property contents for one clipboard target. KindOfAnswer picks the kind, and each
 * case sets the type, then fills either items (format 32) or bytes.
 */
#include "desktop/selection/ClipboardAnswers.h"

#include "desktop/selection/PastedText.h"

std::optional<ClipboardAnswer> AnswerTarget(const ClipboardAtoms& atoms, const std::string& text,
                                            unsigned long takenAt, unsigned long target) {
    ClipboardAnswer answer;
    switch (KindOfAnswer(atoms, FitsLatin1(text), target)) {
    case AnswerKind::Targets: {
        const auto targets = OfferedTargets(atoms);
        answer.type = XCB_ATOM_ATOM;
        answer.format = 32;
        answer.items.assign(targets.begin(), targets.end());
        return answer;
    }
    case AnswerKind::Timestamp:
        answer.type = XCB_ATOM_INTEGER;
        answer.format = 32;
        answer.items = {takenAt};
        return answer;
    // Byte answers keep ClipboardAnswer's default format of 8.
    case AnswerKind::Latin1:
        answer.type = XCB_ATOM_STRING;
        answer.bytes = Utf8ToLatin1(text);
        return answer;
    case AnswerKind::Utf8:
        answer.type = atoms.utf8;
        answer.bytes = text;
        return answer;
    case AnswerKind::None:
        break;
    }
    // Reached only for AnswerKind::None: MULTIPLE, or any target not listed.
    return std::nullopt;
}
