#pragma once

#include <optional>
#include <string>

// The text a field copied to CLIPBOARD, while the program still owns it there; nothing when
// another client has taken the clipboard since.
std::optional<std::string> OwnedClipboardText();
