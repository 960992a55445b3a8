#pragma once

#include <string>

// In a background process of its own: sets the seat's clipboard to `text` through the
// compositor's data-control protocol and serves it to whoever pastes, until another client sets
// the clipboard or the compositor goes. Writes one byte to `reportFd` once it knows: 'k' when
// the clipboard is set, 'n' when the compositor (or this system) has no data control; nothing
// when the compositor refused or went meanwhile. Returns when there is nothing more to serve.
void KeepThroughDataControl(const std::string& text, int reportFd);
