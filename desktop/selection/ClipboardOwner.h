#pragma once

#include "desktop/x11display/XDisplay.h"

#include <memory>
#include <string>

// Owns the CLIPBOARD selection with one text, on an unmapped window of its own, and answers
// other clients' requests for it: TARGETS, TIMESTAMP, UTF8_STRING, STRING and TEXT, alone or
// several at once in a MULTIPLE request (as clipboard managers ask). Every request is another
// client's word: one faked with XSendEvent, for another selection, or with no requestor gets no
// answer; an unknown target is refused; a requestor that is gone makes the answer fail
// harmlessly (the caller's X error handler must not end the process).
class ClipboardOwner {
  public:
    // The text is cut to the most a code field holds, so that one request always carries it.
    // `selection` names the selection owned: CLIPBOARD, or PRIMARY for a field's mouse selection.
    ClipboardOwner(XDisplay* display, std::string text, const char* selection = "CLIPBOARD");
    ~ClipboardOwner();
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;

    // Takes CLIPBOARD with a timestamp from the server (one round trip). False when the server
    // did not give it to us.
    bool Take();
    // Answers a request for our selection or notes its loss; leaves other events alone. True
    // when the event was meant for us.
    bool HandleEvent(const NativeXEvent& event);
    // From Take() until another client takes the selection.
    bool Owned() const { return owned_; }
    XWindowId Window() const { return window_; }
    const std::string& Text() const { return text_; }
    // The server time at which we took the selection.
    unsigned long TakenAt() const { return takenAt_; }

  private:
    struct Atoms;
    bool Answer(XWindowId requestor, unsigned long property, unsigned long target);
    bool AnswerMultiple(XWindowId requestor, unsigned long property);

    XDisplay* display_;
    std::string text_;
    std::unique_ptr<Atoms> atoms_;
    XWindowId window_ = 0;
    unsigned long takenAt_ = 0;
    bool owned_ = false;
};
