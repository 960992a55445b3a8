#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What a change to the text was, so that a run of typing (or of deleting with one key) is taken
// back by one undo, as a user expects.
enum class EditKind { Typing, DeletingBackward, DeletingForward, Other };

// One line of UTF-8 text being edited: the caret and the selection's other end (the anchor),
// both always on character boundaries, and one level of undo. Positions are byte offsets.
class EditBuffer {
  public:
    const std::string& Text() const { return text_; }
    std::size_t Caret() const { return caret_; }
    std::size_t Anchor() const { return anchor_; }
    bool HasSelection() const { return caret_ != anchor_; }
    std::size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
    std::size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
    std::string SelectedText() const;

    // A new text from the program: the caret after it, nothing selected, nothing to undo.
    void Reset(std::string text);
    // Positions are clamped to the text and moved back to the start of the character they fall in.
    void Select(std::size_t anchor, std::size_t caret);
    // Moves the caret; the anchor stays when `extend`, else follows.
    void MoveCaret(std::size_t to, bool extend) { Select(extend ? anchor_ : to, to); }

    // Replaces the bytes from..to (widened to whole characters) with `text` and puts the caret
    // after it. False, with nothing recorded for undo, when the text stays the same.
    bool Replace(std::size_t from, std::size_t to, std::string_view text, EditKind kind);
    bool ReplaceSelection(std::string_view text, EditKind kind) {
        return Replace(SelectionStart(), SelectionEnd(), text, kind);
    }
    // Swaps the text, caret and anchor with those before the last change, so a second undo
    // takes the first one back. False when there is nothing to undo.
    bool Undo();

    // The start of the character `at` falls in (the text's end when past it).
    std::size_t CharacterStart(std::size_t at) const;
    // The neighbouring character boundaries; at the ends, the end itself.
    std::size_t NextCharacter(std::size_t at) const;
    std::size_t PreviousCharacter(std::size_t at) const;
    // Word moves with Ctrl+arrows: past the non-word characters, then past the word. Letters,
    // digits, "#%-@_~" and every character beyond ASCII are word characters.
    std::size_t WordStartBefore(std::size_t at) const;
    std::size_t WordEndAfter(std::size_t at) const;
    // The run of spaces, or of other characters, that holds the character after `at` (before it
    // at the end of the text): what a double click selects.
    std::pair<std::size_t, std::size_t> RunAround(std::size_t at) const;

    // The longest prefix of `text` that fits in `maxBytes` without splitting a character.
    static std::size_t FittingPrefix(std::string_view text, std::size_t maxBytes);

  private:
    struct State {
        std::string text;
        std::size_t caret = 0;
        std::size_t anchor = 0;
    };

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    std::optional<State> undo_;
    // The change the next one may join: its kind and where it left the caret.
    EditKind lastKind_ = EditKind::Other;
    std::size_t lastCaret_ = 0;
};
