#include "desktop/selection/ClipboardOwner.h"

#include "desktop/selection/ClipboardAnswers.h"

#include "desktop/selection/PastedText.h"
#include "desktop/x11display/OwnResource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <iterator>
#include <optional>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

struct ClipboardOwner::Atoms : ClipboardAtoms {
    Atom pid = None;
    Atom stamp = None;
};

namespace {

// Requests that come while more events than this wait behind them are refused unread: the owner
// is behind, and answering each in full would keep it behind (and, as each answer is written, the
// connection reads more of the flood into memory).
constexpr int kMaxBacklog = 256;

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

ClipboardOwner::ClipboardOwner(XDisplay* display, std::string text)
    : display_(display), text_(std::move(text)), atoms_(std::make_unique<Atoms>()) {
    text_.resize(Utf8PrefixLength(text_, kMaxFieldBytes));
    const char* names[] = {"CLIPBOARD", "TARGETS",  "TIMESTAMP",   "UTF8_STRING",
                           "TEXT",      "MULTIPLE", "_NET_WM_PID", "_TINCTURO_CLIPBOARD_STAMP"};
    Atom atoms[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), std::size(names), False, atoms);
    *atoms_ = {{atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]}, atoms[6], atoms[7]};
    window_ = CreatePropertyWindow(display_);
    // Its destruction by another client, which leaves the selection without an owner.
    XSelectInput(display_, window_, PropertyChangeMask | StructureNotifyMask);
    // Say which process keeps the text, for whoever wonders why it is still pasteable; a pid
    // means something only with the machine it runs on.
    utsname host{};
    if (uname(&host) == 0) {
        char* names[] = {host.nodename};
        XTextProperty machine{};
        if (XStringListToTextProperty(names, 1, &machine) != 0) {
            XSetWMClientMachine(display_, window_, &machine);
            XFree(machine.value);
        }
    }
    const long pid = getpid();
    XChangeProperty(display_, window_, atoms_->pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

ClipboardOwner::~ClipboardOwner() {
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
    }
    XFlush(display_);
}

bool ClipboardOwner::Take() {
    // An empty append changes nothing but tells us the server's time.
    XChangeProperty(display_, window_, atoms_->stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    StampChange stamp{window_, atoms_->stamp};
    XEvent event{};
    XIfEvent(display_, &event, IsStampChange, reinterpret_cast<XPointer>(&stamp));
    takenAt_ = event.xproperty.time;
    XSetSelectionOwner(display_, atoms_->clipboard, window_, takenAt_);
    owned_ = XGetSelectionOwner(display_, atoms_->clipboard) == window_;
    return owned_;
}

bool ClipboardOwner::HandleEvent(const XEvent& event) {
    if (window_ == 0) {
        return false;
    }
    if (event.type == DestroyNotify) {
        if (event.xdestroywindow.window != window_) {
            return false;
        }
        // Only the server's notice counts; with the window the selection is gone too.
        if (!event.xdestroywindow.send_event) {
            window_ = 0;
            owned_ = false;
            gone_ = true;
        }
        return true;
    }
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
    if (request.send_event || request.selection != atoms_->clipboard || request.requestor == None) {
        return true;
    }
    // Behind a flood: dropped unanswered, since every answer written is a chance for the
    // connection to read more of the flood while it waits for the server to take it.
    if (XQLength(display_) > kMaxBacklog) {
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
    if (owned_ && request.target == atoms_->multiple) {
        answered = request.property != None && AnswerMultiple(request.requestor, property);
    } else if (owned_) {
        answered = Answer(request.requestor, property, request.target);
    }
    reply.property = answered ? property : None;
    // Sent with the next flush, which the caller makes before it waits: one write for a burst
    // of answers.
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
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
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // One pair more than is answered: a longer list is refused rather than read without end.
    if (XGetWindowProperty(display_, requestor, property, 0, (kMaxMultiplePairs + 1) * 2, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success) {
        return false;
    }
    std::vector<unsigned long> pairs;
    if (data != nullptr && format == 32) {
        const auto* items = reinterpret_cast<const long*>(data);
        pairs.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    const std::optional<std::vector<unsigned long>> answered =
        AnswerPairs(*atoms_, std::move(pairs), [&](unsigned long target, unsigned long into) {
            return Answer(requestor, into, target);
        });
    if (!answered) {
        return false;
    }
    const std::vector<long> items(answered->begin(), answered->end());
    XChangeProperty(display_, requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(items.data()),
                    static_cast<int>(items.size()));
    return true;
}
