/*
 * Implements the toolkit's backend on an X display. Open connects and starts several early queries
 * whose answers arrive while windows are being built. It then creates the font cache, input method
 * and selection receiver, and registers the X connection with the event loop. Each X event passes
 * through HandleXEvent in a fixed order: input method, window-manager ping, incoming selection
 * transfer, owned selections, and only then the form window the event names. RunMessageLoop
 * repeats a cycle of reading events, painting the windows they damaged, flushing once, and waiting
 * on the loop.
 */
#include "xbackend/XBackend.h"

#include "desktop/screen/IndexedVisualText.h"
#include "desktop/screen/Monitors.h"
#include "desktop/screen/PointerQuery.h"
#include "desktop/selection/ClipboardKeeping.h"
#include "desktop/selection/ClipboardOwner.h"
#include "desktop/selection/SelectionReceiver.h"
#include "desktop/windowmanager/WindowManagerPing.h"
#include "desktop/windowmanager/WindowManagerRequests.h"
#include "desktop/x11display/AtomPrefetch.h"
#include "desktop/x11display/DisplayOpening.h"
#include "xbackend/FontCache.h"
#include "xbackend/InputMethod.h"
#include "xbackend/XFormWindow.h"

#include <X11/Xlib.h>

namespace {

// The atoms the windows and selections ask for as the first window is made, interned in one
// round trip.
constexpr const char* kAtoms[] = {"WM_PROTOCOLS",
                                  "WM_DELETE_WINDOW",
                                  "UTF8_STRING",
                                  "_NET_WM_NAME",
                                  "_NET_WM_ICON_NAME",
                                  "_NET_WM_ICON",
                                  "_NET_WM_PID",
                                  "CLIPBOARD",
                                  "PRIMARY",
                                  "TARGETS",
                                  "TIMESTAMP",
                                  "TEXT",
                                  "MULTIPLE",
                                  "INCR",
                                  "_TINCTURO_CLIPBOARD_STAMP"};

// How long start-up may wait for the window manager to tell its frame size.
constexpr int kFrameProbeMs = 300;

// Any selection other than Clipboard maps to PRIMARY.
const char* SelectionName(TSelection selection) {
    return selection == TSelection::Clipboard ? "CLIPBOARD" : "PRIMARY";
}

// Events another client can make up: only the server's own reports of the devices count.
bool IsDeviceEvent(int type) {
    switch (type) {
    case KeyPress:
    case KeyRelease:
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    case FocusIn:
    case FocusOut:
        return true;
    default:
        return false;
    }
}

} // namespace

XBackend::XBackend() = default;

// The helpers are released in a set order, clipboard owners first and the font cache last, before
// the remaining members are destroyed.
XBackend::~XBackend() {
    owners_.clear();
    receiver_.reset();
    inputMethod_.reset();
    fonts_.reset();
}

std::optional<std::string> XBackend::Open() {
    const DisplayOpening opening = OpenDisplay();
    // With no display, the opening's failure message is returned and nothing else is set up.
    if (opening.display == nullptr) {
        return opening.failure;
    }
    display_ = opening.display;
    displayName_ = opening.name;
    AskRandrOpcodeEarly(display_);
    PrefetchAtoms(display_, kAtoms);
    AskMonitorsEarly(display_, DefaultScreen(display_));
    DrawTextWithoutRenderOnIndexedVisuals(display_);
    fonts_ = std::make_unique<FontCache>(display_);
    inputMethod_ = std::make_unique<InputMethod>(display_);
    receiver_ = std::make_unique<SelectionReceiver>(display_);
    // Asked now, answered while the windows are built: start-up does not wait for it.
    frameProbe_ = StartFrameProbe(display_);
    // The connection's descriptor is watched for reading only; its handler drains every queued
    // event.
    loop_.Watch(ConnectionNumber(display_), false, [this] { ReadXEvents(); });
    // If a default TFont yields no Xft font, Open fails with a message naming the display.
    if (fonts_->Font(TFont{}) == nullptr) {
        return "tincturo: no usable fonts to draw on the X display " + opening.name +
               ": fontconfig finds none (install fonts-liberation)";
    }
    return std::nullopt;
}

FrameExtents XBackend::DecoratedFrame() {
    // The first call waits up to kFrameProbeMs for the probe's answer. The result is kept and the
    // probe id cleared, so later calls return at once.
    if (!frame_) {
        frame_ = FinishFrameProbe(display_, frameProbe_, kFrameProbeMs);
        frameProbe_ = 0;
    }
    return *frame_;
}

std::optional<std::string> XBackend::OwnedClipboardText() const {
    auto it = owners_.find(TSelection::Clipboard);
    // Text is returned only if a CLIPBOARD owner exists, still counts itself as owner, and the
    // server still names that owner's window.
    if (display_ == nullptr || it == owners_.end() || !it->second->Owned() ||
        !OwnsClipboard(display_, it->second->Window())) {
        return std::nullopt;
    }
    return it->second->Text();
}

std::unique_ptr<NativeWindow> XBackend::CreateNativeWindow(TForm& form) {
    return std::make_unique<XFormWindow>(*this, form);
}

TRect XBackend::PrimaryScreen() {
    const ScreenRect r = PrimaryMonitor(display_);
    return {r.left, r.top, r.width, r.height};
}

double XBackend::ScreenDpi() {
    return ::ScreenDpi(display_);
}

TPoint XBackend::PointerPosition() {
    const PointerPlace place = QueryPointer(display_, DefaultRootWindow(display_));
    return {place.rootX, place.rootY};
}

std::optional<int> XBackend::StartTimer(int intervalMs, std::function<void()> tick) {
    return loop_.StartTimer(intervalMs, std::move(tick));
}

void XBackend::StopTimer(int id) {
    loop_.StopTimer(id);
}

void XBackend::WatchDescriptor(int fd, bool alsoWritable, std::function<void()> ready) {
    loop_.Watch(fd, alsoWritable, std::move(ready));
}

void XBackend::UnwatchDescriptor(int fd) {
    loop_.Unwatch(fd);
}

void XBackend::OwnSelection(TSelection selection, const std::string& text) {
    // The new owner replaces the entry in owners_ only if it took the selection; on failure, any
    // previous owner stays.
    auto owner = std::make_unique<ClipboardOwner>(display_, text, SelectionName(selection));
    if (!owner->Take()) {
        return;
    }
    owners_[selection] = std::move(owner);
}

void XBackend::RequestSelectionText(TSelection selection,
                                    std::function<void(std::optional<std::string>)> done) {
    // The request is stamped with the last user event's time, and ArmPasteStallTimer then sets the
    // give-up timer for it.
    receiver_->Request(selection == TSelection::Clipboard ? SelectionReceiver::Source::Clipboard
                                                          : SelectionReceiver::Source::Primary,
                       lastEventTime_, std::move(done));
    ArmPasteStallTimer();
}

bool XBackend::SelectionHasOwner(TSelection selection) {
    return XGetSelectionOwner(display_, XInternAtom(display_, SelectionName(selection), False)) !=
           None;
}

// One timer, at the moment the running transfer is due to be given up; it moves with every
// sign of progress.
void XBackend::ArmPasteStallTimer() {
    // Any previous timer is stopped first, so at most one is pending.
    if (pasteStallTimer_) {
        loop_.StopTimer(*pasteStallTimer_);
        pasteStallTimer_.reset();
    }
    const long ms = receiver_->MsUntilGiveUp();
    // A negative MsUntilGiveUp leaves no timer running.
    if (ms < 0) {
        return;
    }
    pasteStallTimer_ = loop_.StartTimer(static_cast<int>(ms), [this] {
        // On firing, overdue transfers are given up and the timer is set again for whatever is
        // still running.
        receiver_->GiveUpIfOverdue();
        ArmPasteStallTimer();
    });
}

void XBackend::ReadXEvents() {
    // Reads without flushing: the loop flushes once before it waits, so the requests the
    // handlers make go out together.
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
        // Each pass handles one event. QueuedAfterReading also pulls in what the connection
        // already holds, so the loop ends only when both Xlib's queue and the socket are empty.
        XEvent event{};
        XNextEvent(display_, &event);
        HandleXEvent(event);
    }
}

void XBackend::HandleXEvent(XEvent& event) {
    // An event taken by any stage goes no further: first the input method, then the ping answer,
    // then incoming selection traffic.
    if (inputMethod_->Filter(event)) {
        return;
    }
    if (AnswerPing(display_, event)) {
        return;
    }
    if (receiver_->FilterEvent(&event)) {
        ArmPasteStallTimer();
        return;
    }
    // The first owner that takes the event ends the search. An owner that no longer holds its
    // selection is erased, and the return right after means the erased iterator is never used
    // again.
    for (auto it = owners_.begin(); it != owners_.end(); ++it) {
        if (it->second->HandleEvent(event)) {
            if (!it->second->Owned()) {
                owners_.erase(it);
            }
            return;
        }
    }
    // Device-type events with send_event set come from another client, and they are dropped before
    // reaching a window.
    if (event.xany.send_event && IsDeviceEvent(event.type)) {
        return;
    }
    // Events for windows not registered in windows_ are ignored.
    auto window = windows_.find(event.xany.window);
    if (window != windows_.end()) {
        window->second->HandleEvent(event);
    }
}

void XBackend::PaintDamagedWindows() {
    for (auto& [id, window] : windows_) {
        if (window->Damaged()) {
            window->PaintDamage();
        }
    }
}

void XBackend::RunMessageLoop(const std::function<bool()>& terminated) {
    while (!terminated()) {
        ReadXEvents();
        // terminated is checked again after reading, because an event handler may have ended the
        // loop.
        if (terminated()) {
            break;
        }
        // Drawn after the handlers of every event read have run, once.
        PaintDamagedWindows();
        XFlush(display_);
        // The argument says whether Xlib already holds queued events, which waiting on the
        // connection's descriptor alone would not reveal.
        loop_.WaitAndRun(XEventsQueued(display_, QueuedAlready) > 0);
    }
    // Flushed with whatever the caller asks next, before the loop waits again.
    PaintDamagedWindows();
}

// Measuring needs only the font cache, not a window.
int XBackend::TextWidth(const TFont& font, const std::string& text) {
    return fonts_->TextWidth(font, text);
}

int XBackend::LineHeight(const TFont& font) {
    return fonts_->LineHeight(font);
}
