#include "app/PickMode.h"

#include "desktop/pick/ScreenPick.h"
#include "desktop/selection/ClipboardKeeping.h"
#include "wayland/WaylandClipboard.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

bool HasXDisplay() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != '\0';
}

// The picked line on the clipboard of every desktop it may be pasted on: X's CLIPBOARD (kept by
// a background owner), and on a Wayland desktop the Wayland clipboard too, which a key-bound
// pick with no X window in front cannot reach through XWayland's bridge. Without X the Wayland
// clipboard is the only one, and its failure the pick's; beside X it is a bonus. Nothing when
// the line is on the clipboard; else why not.
std::optional<std::string> CopyPickedLine(const std::string& code, bool withX) {
    if (withX) {
        // On the display the pick used: the one DISPLAY names.
        if (std::optional<std::string> failure = KeepClipboardInBackground({}, code)) {
            return failure;
        }
    }
    if (!OnWaylandDesktop()) {
        return std::nullopt;
    }
    std::optional<std::string> failure = CopyToWaylandClipboard(code);
    return withX ? std::nullopt : failure;
}

// A line that did not reach its reader is no pick: a script must not take it for one.
bool WriteLine(const std::string& code) {
    const std::string line = code + '\n';
    if (std::fputs(line.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::perror("tincturo: cannot write the picked colour");
        return false;
    }
    return true;
}

} // namespace

int RunPickMode(PickFormat format, bool copy, const FallbackPick& whenScreenUnreadable) {
    // A Wayland desktop without XWayland: the portal needs no X.
    const bool withX = HasXDisplay() || !OnWaylandDesktop() || !whenScreenUnreadable;
    // Written as soon as the colour is known, before the grabs end and the connection closes.
    std::optional<bool> written;
    PickResult result =
        withX ? PickFromScreen(kPickExitFailed,
                               [&](const PickResult& decided) {
                                   if (decided.outcome == PickOutcome::Picked) {
                                       written = WriteLine(PickedColorLine(decided.color, format));
                                   }
                               })
              : PickResult{PickOutcome::ScreenUnreadable, clUnreadablePixel, {}};
    if (result.outcome == PickOutcome::ScreenUnreadable) {
        if (whenScreenUnreadable) {
            result = whenScreenUnreadable();
        } else {
            result = {PickOutcome::Failed, clUnreadablePixel,
                      "this X server does not give the screen's pixels; nothing picked"};
        }
    }
    switch (result.outcome) {
    case PickOutcome::Picked: {
        const std::string code = PickedColorLine(result.color, format);
        if (!written) {
            written = WriteLine(code);
        }
        if (!*written) {
            return kPickExitFailed;
        }
        if (copy) {
            if (const std::optional<std::string> failure = CopyPickedLine(code, withX)) {
                std::fprintf(stderr, "tincturo: the colour is not on the clipboard: %s\n",
                             failure->c_str());
                return kPickExitFailed;
            }
        }
        return kPickExitPicked;
    }
    case PickOutcome::Cancelled:
    case PickOutcome::EndedWithoutColor:
        if (!result.message.empty()) {
            std::fprintf(stderr, "tincturo: %s\n", result.message.c_str());
        }
        return kPickExitCancelled;
    case PickOutcome::Failed:
    case PickOutcome::ScreenUnreadable:
        break;
    }
    std::fprintf(stderr, "tincturo: %s\n",
                 result.message.empty() ? "nothing picked" : result.message.c_str());
    return kPickExitFailed;
}
