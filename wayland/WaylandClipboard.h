#pragma once

#include <optional>
#include <string>

// The clipboard of a Wayland desktop, for a text that must reach Wayland programs without an X
// window in front (XWayland's bridge on wlroots desktops passes an X selection on only then).

// Whether the program runs on a Wayland desktop: WAYLAND_DISPLAY names its compositor.
bool OnWaylandDesktop();

// Puts `text` on the Wayland clipboard, served from the background until something else is
// copied: by a process of ours through the compositor's data-control protocol where it has one
// (wlroots desktops, KDE), else through wl-copy (wl-clipboard) where it is installed. Waits
// `waitMs` at most for each to say the clipboard is set. Nothing when it is; else why not.
inline constexpr int kWaylandCopyWaitMs = 2000;
std::optional<std::string> CopyToWaylandClipboard(const std::string& text,
                                                  int waitMs = kWaylandCopyWaitMs);

// The second way alone: `text` on wl-copy's standard input, wl-copy found on PATH. wl-copy holds
// none of our streams (a script reading ours would wait for it), no folder and no place in our
// process group.
std::optional<std::string> CopyThroughWlCopy(const std::string& text,
                                             int waitMs = kWaylandCopyWaitMs);
