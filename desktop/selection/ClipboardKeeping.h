#pragma once

#include "desktop/x11display/XDisplay.h"

#include <optional>
#include <string>

// Keeping a text on CLIPBOARD after the program has ended, where X would drop it with its owner.

// Whether `window` owns CLIPBOARD now (one round trip).
bool OwnsClipboard(XDisplay* display, XWindowId window);

// Starts a small background process that owns CLIPBOARD with `text` on the display named
// `displayName` (DISPLAY when empty) and answers for it (desktop/selection/ClipboardKeeper.h)
// until another client takes the selection or destroys its window, then ends. It is detached (a
// session of its own, standard streams on /dev/null, the root folder as its working folder, no
// descriptor of ours), holds no file or lock, and names itself "tincturo clipboard keeper".
// Waits, a second at most, until it owns the selection. Nothing when it does; else why not.
std::optional<std::string> KeepClipboardInBackground(const std::string& displayName,
                                                     const std::string& text);

// At the end of the program, for a text it owns on CLIPBOARD: a window of ours takes the
// selection and holds it until the clipboard manager (where one runs: the CLIPBOARD_MANAGER
// selection, converted to SAVE_TARGETS, waited for kHandOverMs at most whatever other clients do
// meanwhile) or the background keeper above has taken it, so CLIPBOARD never goes without an
// owner. That happens on a connection of its own to the display: the program's own is only named.
// Nothing when the text is kept; else why not.
inline constexpr int kHandOverMs = 400;
std::optional<std::string> KeepClipboardAfterExit(XDisplay* display, const std::string& text);
