#pragma once

#include "tests/e2e/support/XConnection.h"

#include <optional>
#include <string>

// Sees the requests programs send the window manager (client messages to the root window, such
// as _NET_WM_MOVERESIZE), on a connection of its own. Only messages sent after it was made count.
class RootMessageWatcher {
  public:
    RootMessageWatcher(const std::string& displayName, const char* messageType);
    RootMessageWatcher(const RootMessageWatcher&) = delete;
    RootMessageWatcher& operator=(const RootMessageWatcher&) = delete;

    bool Connected() const { return display_ != nullptr; }
    // The next such message, waiting at most timeoutMs.
    std::optional<XClientMessageEvent> Next(int timeoutMs);

  private:
    XConnection display_;
    Atom type_ = None;
};
