/*
 * Owns one selection, named when constructed, with one text through the program's Xlib connection,
 * on a property window of its own, and answers SelectionRequest events for it. Take must come
 * first: it gets a server time from an empty property append, claims the selection at that time
 * and checks the claim in a round trip. HandleEvent answers only while owned_ holds. It goes
 * through Answer, which writes the property AnswerTarget builds, or through AnswerMultiple, which
 * reads a requestor's target and property pairs and answers each through Answer.
 */
#include "desktop/selection/ClipboardOwner.h"

#include "desktop/selection/ClipboardAnswers.h"
#include "desktop/selection/PastedText.h"
#include "desktop/x11display/OwnResource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <iterator>
#include <optional>
#include <unistd.h>
#include <vector>

// The answers' atoms, and two of the owner's own.
struct ClipboardOwner::Atoms : ClipboardAtoms {
    Atom pid = None;
    Atom stamp = None;
};

namespace {

struct StampChange {
    Window window;
    Atom property;
};

Bool IsStampChange(Display*, XEvent* event, XPointer data) {
    const auto* stamp = reinterpret_cast<const StampChange*>(data);
    // A PropertyNotify another client sends could carry any time: only the server's counts.
    return event->type == PropertyNotify && !event->xproperty.send_event &&
                   event->xproperty.window == stamp->window &&
                   event->xproperty.atom == stamp->property
               ? True
               : False;
}

} // namespace

ClipboardOwner::ClipboardOwner(XDisplay* display, std::string text, const char* selection)
    : display_(display), text_(std::move(text)), atoms_(std::make_unique<Atoms>()) {
    // The text is cut to what one field may hold, so that a single property change always carries
    // every answer.
    text_.resize(Utf8PrefixLength(text_, kMaxFieldBytes));
    const char* names[] = {selection, "TARGETS",  "TIMESTAMP",   "UTF8_STRING",
                           "TEXT",    "MULTIPLE", "_NET_WM_PID", "_TINCTURO_CLIPBOARD_STAMP"};
    Atom atoms[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), std::size(names), False, atoms);
    *atoms_ = {{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]}, atoms[6], atoms[7]};
    window_ = CreatePropertyWindow(display_);
    // Says which process keeps the text, for whoever wonders why it is still pasteable.
    const long pid = getpid();
    // Format 32 data is passed to Xlib as longs, so the pid is held in a long.
    XChangeProperty(display_, window_, atoms_->pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

ClipboardOwner::~ClipboardOwner() {
    // Destroying the owner window ends its hold on the selection; the flush sends that at once
    // even when no later call would.
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

bool ClipboardOwner::Take() {
    // An empty append changes nothing but tells us the server's time.
    XChangeProperty(display_, window_, atoms_->stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    StampChange stamp{window_, atoms_->stamp};
    XEvent event{};
    // Blocks until the server's own PropertyNotify for the stamp property arrives, leaving other
    // events queued for the program.
    XIfEvent(display_, &event, IsStampChange, reinterpret_cast<XPointer>(&stamp));
    // The same time later answers TIMESTAMP requests through AnswerTarget.
    takenAt_ = event.xproperty.time;
    XSetSelectionOwner(display_, atoms_->clipboard, window_, takenAt_);
    // The server ignores a claim older than the selection's last change, so only this round trip
    // shows whether we hold it.
    owned_ = XGetSelectionOwner(display_, atoms_->clipboard) == window_;
    return owned_;
}

bool ClipboardOwner::HandleEvent(const XEvent& event) {
    if (event.type == SelectionClear) {
        const XSelectionClearEvent& clear = event.xselectionclear;
        if (clear.window != window_ || clear.selection != atoms_->clipboard) {
            return false;
        }
        // Only the server tells a true loss; another client's word for it changes nothing.
        if (!clear.send_event) {
            owned_ = false;
        }
        return true;
    }
    if (event.type != SelectionRequest || event.xselectionrequest.owner != window_) {
        return false;
    }
    const XSelectionRequestEvent& request = event.xselectionrequest;
    // Faked, foreign or requestor-less requests count as ours but get no SelectionNotify at all.
    if (request.send_event || request.selection != atoms_->clipboard || request.requestor == None) {
        return true;
    }
    // A requestor that names no property is an old one: the answer goes in the target's name.
    const Atom property = request.property != None ? request.property : request.target;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    bool answered = false;
    // MULTIPLE needs a property naming the pair list; without one the request is refused.
    if (owned_ && request.target == atoms_->multiple) {
        answered = request.property != None && AnswerMultiple(request.requestor, property);
    } else if (owned_) {
        answered = Answer(request.requestor, property, request.target);
    }
    // None in the reply tells the requestor the conversion was refused, including when the
    // selection is no longer owned.
    reply.property = answered ? property : None;
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    // Flushed so the requestor is not left waiting until the program's next request.
    XFlush(display_);
    return true;
}

bool ClipboardOwner::Answer(XWindowId requestor, unsigned long property, unsigned long target) {
    const std::optional<ClipboardAnswer> answer = AnswerTarget(*atoms_, text_, takenAt_, target);
    if (!answer) {
        return false;
    }
    if (answer->format == 32) {
        // Xlib takes 32-bit items as longs.
        const std::vector<long> items(answer->items.begin(), answer->items.end());
        XChangeProperty(display_, requestor, property, answer->type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(items.data()),
                        static_cast<int>(items.size()));
    } else {
        XChangeProperty(display_, requestor, property, answer->type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(answer->bytes.data()),
                        static_cast<int>(answer->bytes.size()));
    }
    return true;
}

bool ClipboardOwner::AnswerMultiple(XWindowId requestor, unsigned long property) {
    // One more pair than is ever answered, so that a longer list shows as one.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, requestor, property, 0, (kMaxMultiplePairs + 1) * 2, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
        return false;
    }
    std::vector<unsigned long> read;
    // A list in another format, or one longer than the read (after nonzero), leaves `read` empty
    // for AnswerPairs.
    if (data != nullptr && format == 32 && after == 0) {
        const auto* items = reinterpret_cast<const long*>(data);
        read.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    const std::optional<std::vector<unsigned long>> pairs =
        AnswerPairs(*atoms_, std::move(read), [&](unsigned long target, unsigned long into) {
            return Answer(requestor, into, target);
        });
    if (!pairs) {
        return false;
    }
    const std::vector<long> written(pairs->begin(), pairs->end());
    // The list AnswerPairs returns replaces the requestor's, under the type the requestor gave it.
    XChangeProperty(display_, requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(written.data()),
                    static_cast<int>(written.size()));
    return true;
}
