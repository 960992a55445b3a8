#pragma once

// The protocol's predefined atoms; the header needs no library.
#include <xcb/xproto.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What an owner of CLIPBOARD with one text gives each target a requestor asks for, whatever
// connection it answers on (Xlib in the program, XCB in the background keeper). Pure.

// The atoms the answers name, interned by the owner.
struct ClipboardAtoms {
    unsigned long clipboard = 0;
    unsigned long targets = 0;
    unsigned long timestamp = 0;
    unsigned long utf8 = 0;
    unsigned long text = 0;
    unsigned long multiple = 0;
};

// What goes into the requestor's property: `bytes` when format is 8, `items` when it is 32.
struct ClipboardAnswer {
    unsigned long type = 0;
    int format = 8;
    std::string bytes;
    std::vector<unsigned long> items;
};

// What a target is answered with, decided without building the answer: the list of targets,
// the time, the text in Latin-1 or in UTF-8, or nothing. Header-only, like what follows, for the
// background keeper, which is built without the C++ library's run-time.
enum class AnswerKind { None, Targets, Timestamp, Latin1, Utf8 };

// TEXT leaves the encoding to us: Latin-1 where it holds the text, else UTF-8.
inline AnswerKind KindOfAnswer(const ClipboardAtoms& atoms, bool fitsLatin1, unsigned long target) {
    if (target == atoms.targets) {
        return AnswerKind::Targets;
    }
    if (target == atoms.timestamp) {
        return AnswerKind::Timestamp;
    }
    if (target == XCB_ATOM_STRING || (target == atoms.text && fitsLatin1)) {
        return AnswerKind::Latin1;
    }
    if (target == atoms.utf8 || target == atoms.text) {
        return AnswerKind::Utf8;
    }
    return AnswerKind::None;
}

// The targets TARGETS lists.
inline std::array<unsigned long, 6> OfferedTargets(const ClipboardAtoms& atoms) {
    return {atoms.targets, atoms.timestamp, atoms.multiple,
            atoms.utf8,    XCB_ATOM_STRING, atoms.text};
}

// TARGETS, TIMESTAMP (the time the selection was taken), UTF8_STRING, STRING (Latin-1, '?' for
// what Latin-1 lacks) and TEXT (Latin-1 where it holds the text, else UTF-8); nothing for any
// other target, MULTIPLE included (it names other targets: see AnswerPairs).
std::optional<ClipboardAnswer> AnswerTarget(const ClipboardAtoms& atoms, const std::string& text,
                                            unsigned long takenAt, unsigned long target);

// The most (target, property) pairs a MULTIPLE request is read for: more than any clipboard
// manager asks at once.
inline constexpr std::size_t kMaxMultiplePairs = 16;

// A MULTIPLE request's pairs, as read from the requestor's property: each pair is answered
// through `answer(target, property)`, and the list to write back marks a refused one (a target
// without an answer, MULTIPLE itself, no property) with None in place of its property. Nothing
// for a list that is not one: empty, odd, or longer than kMaxMultiplePairs pairs.
// AnswerPairsInPlace marks the refusals in the list itself, and is false for a list that is not
// one.
template <typename Answer>
bool AnswerPairsInPlace(const ClipboardAtoms& atoms, std::span<unsigned long> pairs,
                        Answer answer) {
    if (pairs.empty() || pairs.size() % 2 != 0 || pairs.size() > 2 * kMaxMultiplePairs) {
        return false;
    }
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const unsigned long target = pairs[i];
        const unsigned long into = pairs[i + 1];
        if (target == atoms.multiple || into == 0 || !answer(target, into)) {
            pairs[i + 1] = 0;
        }
    }
    return true;
}

template <typename Answer>
std::optional<std::vector<unsigned long>>
AnswerPairs(const ClipboardAtoms& atoms, std::vector<unsigned long> pairs, Answer answer) {
    if (!AnswerPairsInPlace(atoms, std::span<unsigned long>(pairs), answer)) {
        return std::nullopt;
    }
    return pairs;
}
