/*
 * Holds one line of UTF-8 text with a caret, an anchor and a single undo state, and moves every
 * position onto a character boundary by stepping over continuation bytes. Replace saves the state
 * before a change unless the change continues a run of the same kind at the caret where the last
 * one stopped, so one Undo takes back the whole run. Select and Reset end any run. The word and
 * run scans go byte by byte and rely on the word-byte rule to stop on boundaries.
 */
#include "toolkit/EditBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

// A byte that continues a multi-byte character: no position before it is a character boundary.
bool IsContinuation(char byte) {
    // Continuation bytes have the form 10xxxxxx, e.g. 0xA9 & 0xC0 is 0x80.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool IsWordByte(char byte) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x80) {
        return true;
    }
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != 0 && std::strchr("#%-@_~", c) != nullptr);
}

bool IsSpace(char byte) {
    return byte == ' ' || byte == '\t';
}

} // namespace

std::string EditBuffer::SelectedText() const {
    return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void EditBuffer::Reset(std::string text) {
    text_ = std::move(text);
    caret_ = anchor_ = text_.size();
    undo_.reset();
    lastKind_ = EditKind::Other;
}

std::size_t EditBuffer::CharacterStart(std::size_t at) const {
    at = std::min(at, text_.size());
    // A position at the end is left alone: the end is a boundary, and text_[size] would be the
    // terminator.
    while (at > 0 && at < text_.size() && IsContinuation(text_[at])) {
        --at;
    }
    return at;
}

void EditBuffer::Select(std::size_t anchor, std::size_t caret) {
    anchor_ = CharacterStart(anchor);
    caret_ = CharacterStart(caret);
    // A move ends the run of typing that an undo takes back at once.
    lastKind_ = EditKind::Other;
}

bool EditBuffer::Replace(std::size_t from, std::size_t to, std::string_view text, EditKind kind) {
    if (to < from) {
        std::swap(from, to);
    }
    from = CharacterStart(from);
    to = std::min(to, text_.size());
    // The end moves forward, not back, so a range that ends inside a character takes the whole
    // character.
    while (to < text_.size() && IsContinuation(text_[to])) {
        ++to;
    }
    // An unchanged range still clears the selection and puts the caret after it, but undo and the
    // current run stay as they were.
    if (std::string_view(text_).substr(from, to - from) == text) {
        caret_ = anchor_ = from + text.size();
        return false;
    }
    // Typing "a" at caret 3 leaves lastCaret_ at 4, so typing "b" at 4 joins that run: no new
    // state is saved, and one Undo removes both letters.
    const bool continuesLast = kind != EditKind::Other && kind == lastKind_ && !HasSelection() &&
                               caret_ == lastCaret_ && undo_.has_value();
    if (!continuesLast) {
        undo_ = State{text_, caret_, anchor_};
    }
    text_.replace(from, to - from, text);
    caret_ = anchor_ = from + text.size();
    lastKind_ = kind;
    lastCaret_ = caret_;
    return true;
}

bool EditBuffer::Undo() {
    if (!undo_) {
        return false;
    }
    // The current state becomes the undo state, so repeated undos switch back and forth between
    // two states.
    State current{std::move(text_), caret_, anchor_};
    text_ = std::move(undo_->text);
    caret_ = undo_->caret;
    anchor_ = undo_->anchor;
    undo_ = std::move(current);
    lastKind_ = EditKind::Other;
    return true;
}

std::size_t EditBuffer::NextCharacter(std::size_t at) const {
    if (at >= text_.size()) {
        return text_.size();
    }
    ++at;
    while (at < text_.size() && IsContinuation(text_[at])) {
        ++at;
    }
    return at;
}

std::size_t EditBuffer::PreviousCharacter(std::size_t at) const {
    at = std::min(at, text_.size());
    if (at == 0) {
        return 0;
    }
    --at;
    while (at > 0 && IsContinuation(text_[at])) {
        --at;
    }
    return at;
}

// Bytes beyond ASCII all count as word bytes, so these byte-wise scans stop only next to an ASCII
// byte: always on a character boundary.
std::size_t EditBuffer::WordStartBefore(std::size_t at) const {
    std::size_t i = CharacterStart(at);
    // This loop skips the non-word bytes before the position and the next one skips the word
    // itself; from inside a word only the second loop moves.
    while (i > 0 && !IsWordByte(text_[i - 1])) {
        --i;
    }
    while (i > 0 && IsWordByte(text_[i - 1])) {
        --i;
    }
    return i;
}

std::size_t EditBuffer::WordEndAfter(std::size_t at) const {
    std::size_t i = CharacterStart(at);
    while (i < text_.size() && !IsWordByte(text_[i])) {
        ++i;
    }
    while (i < text_.size() && IsWordByte(text_[i])) {
        ++i;
    }
    return i;
}

std::pair<std::size_t, std::size_t> EditBuffer::RunAround(std::size_t at) const {
    if (text_.empty()) {
        return {0, 0};
    }
    at = CharacterStart(at);
    // At the end of the text the pivot is the last character, so the run is the one that ends the
    // text.
    const std::size_t pivot = at < text_.size() ? at : PreviousCharacter(at);
    const bool spaces = IsSpace(text_[pivot]);
    std::size_t start = pivot;
    // Both loops extend over bytes of the pivot's kind, e.g. in "ab  cd" at 3 the pivot is a space
    // and the run is {2, 4}.
    while (start > 0 && IsSpace(text_[start - 1]) == spaces) {
        --start;
    }
    std::size_t end = pivot;
    while (end < text_.size() && IsSpace(text_[end]) == spaces) {
        ++end;
    }
    return {start, end};
}

std::size_t EditBuffer::FittingPrefix(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    std::size_t length = maxBytes;
    // text[maxBytes] exists because the text is longer. Stepping back over continuation bytes
    // drops the split character, e.g. "aé" (three bytes) with maxBytes 2 gives 1.
    while (length > 0 && IsContinuation(text[length])) {
        --length;
    }
    return length;
}
