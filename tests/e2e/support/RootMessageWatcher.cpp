/*
 * Watches, on a connection of its own, for client messages of one type sent to the root window.
 * The constructor interns the type and selects SubstructureNotify on the root. Next drains the
 * event queue and polls the socket until a matching message arrives or the time runs out.
 */
#include "tests/e2e/support/RootMessageWatcher.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

RootMessageWatcher::RootMessageWatcher(const std::string& displayName, const char* messageType)
    : display_(OpenXConnection(displayName)) {
    if (!display_) {
        return;
    }
    Display* d = display_.get();
    type_ = XInternAtom(d, messageType, False);
    // A message sent to the root with SubstructureNotifyMask reaches every client selecting it,
    // not only the window manager (which selects SubstructureRedirectMask).
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
}

std::optional<XClientMessageEvent> RootMessageWatcher::Next(int timeoutMs) {
    if (!display_) {
        return std::nullopt;
    }
    Display* d = display_.get();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        while (XPending(d) > 0) {
            XEvent event{};
            XNextEvent(d, &event);
            // Any event that is not the watched message is consumed and dropped here, so a later
            // call cannot see it.
            if (event.type == ClientMessage && event.xclient.message_type == type_) {
                return event.xclient;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd wait{ConnectionNumber(d), POLLIN, 0};
        // Waits at most 50 ms at a time; the next XPending then reads whatever has arrived.
        poll(&wait, 1, static_cast<int>(std::min<long long>(left, 50)));
    }
}
