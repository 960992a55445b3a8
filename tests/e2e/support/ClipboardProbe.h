#pragma once

#include "tests/e2e/support/XConnection.h"

#include <optional>
#include <string>

// Reads the CLIPBOARD selection as a pasting program would (UTF8_STRING), on its own connection.
// To tell a fresh copy from an old one, Claim() first: the probe owns the clipboard until
// another program copies, and WaitForCopy() waits for that.
class ClipboardProbe {
  public:
    explicit ClipboardProbe(const std::string& displayName);
    ~ClipboardProbe();
    ClipboardProbe(const ClipboardProbe&) = delete;
    ClipboardProbe& operator=(const ClipboardProbe&) = delete;

    bool Connected() const { return display_ != nullptr; }

    // Takes the clipboard (its content: nothing). False when the server refused.
    bool Claim();
    // Waits at most timeoutMs until another client owns the clipboard, then reads its text;
    // nothing when no one copied in time or the owner did not answer with text.
    std::optional<std::string> WaitForCopy(int timeoutMs);
    // The text the current owner gives, waiting at most timeoutMs for its answer.
    std::optional<std::string> Read(int timeoutMs);

  private:
    XConnection display_;
    Window window_ = None;
    Atom clipboard_ = None;
    Atom utf8_ = None;
    Atom property_ = None;
};
