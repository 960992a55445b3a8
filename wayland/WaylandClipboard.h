#pragma once

#include <optional>
#include <string>

// The clipboard of a Wayland desktop, for a text that must reach Wayland programs without an X
// window in front (XWayland's bridge on wlroots desktops passes an X selection on only then).

// Whether the program runs on a Wayland desktop: WAYLAND_DISPLAY names its compositor.
bool OnWaylandDesktop();

// Puts `text` on the Wayland clipboard through wl-copy (wl-clipboard), which stays in the
// background to serve it until something else is copied; it uses the compositor's data-control
// protocol where there is one. Waits `waitMs` at most for wl-copy to say the clipboard is set.
// Nothing when it is; else why not.
inline constexpr int kWaylandCopyWaitMs = 2000;
std::optional<std::string> CopyToWaylandClipboard(const std::string& text,
                                                  int waitMs = kWaylandCopyWaitMs);
