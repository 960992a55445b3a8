#include "app/PickMode.h"

#include "desktop/pick/ScreenPick.h"
#include "desktop/selection/ClipboardKeeping.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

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
    // Written as soon as the colour is known, before the grabs end and the connection closes.
    std::optional<bool> written;
    PickResult result = PickFromScreen(kPickExitFailed, [&](const PickResult& decided) {
        if (decided.outcome == PickOutcome::Picked) {
            written = WriteLine(PickedColorLine(decided.color, format));
        }
    });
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
            // On the display the pick used: the one DISPLAY names.
            if (const std::optional<std::string> failure = KeepClipboardInBackground({}, code)) {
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
