/*
 * Reads the CLIPBOARD selection over a connection of its own, through a 1x1 window that is never
 * mapped. That window owns the selection after Claim, and it also receives the converted text in
 * its own property. WaitForCopy polls the selection owner until some other client holds it, then
 * hands the remaining time to Read. Read asks the owner for UTF8_STRING, waits for the
 * SelectionNotify and takes the bytes out of the property. Every method gives false or nothing
 * when the connection did not open.
 */
#include "tests/e2e/support/ClipboardProbe.h"

#include "tests/e2e/support/WaitUntil.h"

#include <algorithm>
#include <chrono>
#include <poll.h>

ClipboardProbe::ClipboardProbe(const std::string& displayName)
    : display_(OpenXConnection(displayName)) {
    // Without a connection the window and atoms stay None, so every method checks display_ before
    // using them.
    if (!display_) {
        return;
    }
    Display* d = display_.get();
    // Never mapped: the window serves only as selection owner and as the requestor whose property
    // receives the text.
    window_ = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    clipboard_ = XInternAtom(d, "CLIPBOARD", False);
    utf8_ = XInternAtom(d, "UTF8_STRING", False);
    property_ = XInternAtom(d, "TINCTURO_E2E_CLIPBOARD", False);
    // Makes sure the window has been created on the server before the constructor returns.
    XSync(d, False);
}

ClipboardProbe::~ClipboardProbe() {
    // A probe that failed to connect has no window to destroy.
    if (display_ && window_ != None) {
        XDestroyWindow(display_.get(), window_);
        XSync(display_.get(), False);
    }
}

bool ClipboardProbe::Claim() {
    if (!display_) {
        return false;
    }
    Display* d = display_.get();
    // Uses CurrentTime rather than an event timestamp. Reading the owner back after the sync tells
    // whether the server granted it.
    XSetSelectionOwner(d, clipboard_, window_, CurrentTime);
    XSync(d, False);
    return XGetSelectionOwner(d, clipboard_) == window_;
}

std::optional<std::string> ClipboardProbe::WaitForCopy(int timeoutMs) {
    if (!display_) {
        return std::nullopt;
    }
    Display* d = display_.get();
    const auto start = std::chrono::steady_clock::now();
    const bool copied = WaitUntil(
        [&] {
            const Window owner = XGetSelectionOwner(d, clipboard_);
            // Only an owner other than the probe counts: None means nobody holds the clipboard,
            // and window_ means nothing has copied since Claim.
            return owner != None && owner != window_;
        },
        timeoutMs);
    if (!copied) {
        return std::nullopt;
    }
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
    // Read gets what is left of timeoutMs, but never less than 1000 ms. For example, with
    // timeoutMs 3000 and 2500 spent, 500 is left, so Read waits 1000.
    return Read(std::max(timeoutMs - static_cast<int>(spent), 1000));
}

std::optional<std::string> ClipboardProbe::Read(int timeoutMs) {
    if (!display_) {
        return std::nullopt;
    }
    Display* d = display_.get();
    // Clearing the property first means that what is read back belongs to this request.
    XDeleteProperty(d, window_, property_);
    XConvertSelection(d, clipboard_, utf8_, property_, window_, CurrentTime);
    // The request must leave the client before the loop below starts polling the socket.
    XFlush(d);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    XEvent event{};
    for (;;) {
        // Only a SelectionNotify for this window ends the wait; other events stay queued.
        if (XCheckTypedWindowEvent(d, window_, SelectionNotify, &event)) {
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            return std::nullopt;
        }
        pollfd wait{ConnectionNumber(d), POLLIN, 0};
        // Sleeps on the socket for at most 50 ms at a time, so the deadline is checked again even
        // when nothing arrives.
        poll(&wait, 1, static_cast<int>(std::min<long long>(left, 50)));
        // poll only watches the socket; this moves what arrived into Xlib's queue, where the next
        // XCheckTypedWindowEvent can find it.
        XEventsQueued(d, QueuedAfterReading);
    }
    if (event.xselection.property == None) {
        return std::nullopt; // the owner has no text
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> text;
    // Asks for up to 65536 32-bit units and deletes the property as it reads. Only 8-bit data of a
    // type other than INCR is taken, so an incremental transfer gives nothing.
    if (XGetWindowProperty(d, window_, property_, 0, 1 << 16, True, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 8 && type != XInternAtom(d, "INCR", False)) {
        text.emplace(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return text;
}
