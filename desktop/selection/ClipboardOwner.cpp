#include "desktop/selection/ClipboardOwner.h"

#include "desktop/selection/PastedText.h"
#include "desktop/x11display/OwnResource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <iterator>
#include <unistd.h>
#include <vector>

struct ClipboardOwner::Atoms {
    Atom clipboard;
    Atom targets;
    Atom timestamp;
    Atom utf8;
    Atom text;
    Atom multiple;
    Atom pid;
    Atom stamp;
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
    text_.resize(Utf8PrefixLength(text_, kMaxFieldBytes));
    const char* names[] = {selection, "TARGETS",  "TIMESTAMP",   "UTF8_STRING",
                           "TEXT",    "MULTIPLE", "_NET_WM_PID", "_TINCTURO_CLIPBOARD_STAMP"};
    Atom atoms[std::size(names)];
    XInternAtoms(display_, const_cast<char**>(names), std::size(names), False, atoms);
    *atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6], atoms[7]};
    window_ = CreatePropertyWindow(display_);
    // Says which process keeps the text, for whoever wonders why it is still pasteable.
    const long pid = getpid();
    XChangeProperty(display_, window_, atoms_->pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
}

ClipboardOwner::~ClipboardOwner() {
    XDestroyWindow(display_, window_);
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
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
    return true;
}

bool ClipboardOwner::Answer(XWindowId requestor, unsigned long property, unsigned long target) {
    const auto put = [&](Atom type, int format, const void* data, std::size_t count) {
        XChangeProperty(display_, requestor, property, type, format, PropModeReplace,
                        static_cast<const unsigned char*>(data), static_cast<int>(count));
        return true;
    };
    if (target == atoms_->targets) {
        const long offered[] = {
            static_cast<long>(atoms_->targets),  static_cast<long>(atoms_->timestamp),
            static_cast<long>(atoms_->multiple), static_cast<long>(atoms_->utf8),
            static_cast<long>(XA_STRING),        static_cast<long>(atoms_->text)};
        return put(XA_ATOM, 32, offered, std::size(offered));
    }
    if (target == atoms_->timestamp) {
        const long time = static_cast<long>(takenAt_);
        return put(XA_INTEGER, 32, &time, 1);
    }
    if (target == atoms_->utf8) {
        return put(atoms_->utf8, 8, text_.data(), text_.size());
    }
    // TEXT leaves the encoding to us: Latin-1 where it holds the text, else UTF-8.
    const bool latin1 = target == XA_STRING || (target == atoms_->text && FitsLatin1(text_));
    if (latin1) {
        const std::string bytes = Utf8ToLatin1(text_);
        return put(XA_STRING, 8, bytes.data(), bytes.size());
    }
    if (target == atoms_->text) {
        return put(atoms_->utf8, 8, text_.data(), text_.size());
    }
    return false;
}

bool ClipboardOwner::AnswerMultiple(XWindowId requestor, unsigned long property) {
    // The requestor's (target, property) pairs; more than a clipboard manager ever asks for in
    // one request is refused rather than read without end.
    constexpr long kMaxPairs = 16;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, requestor, property, 0, kMaxPairs * 2, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) != Success) {
        return false;
    }
    const bool wellFormed =
        data != nullptr && format == 32 && count > 0 && count % 2 == 0 && after == 0;
    std::vector<long> pairs;
    if (wellFormed) {
        const auto* items = reinterpret_cast<const long*>(data);
        pairs.assign(items, items + count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (!wellFormed) {
        return false;
    }
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        const auto target = static_cast<Atom>(pairs[i]);
        const auto into = static_cast<Atom>(pairs[i + 1]);
        // A refused pair says so with None in place of its property.
        if (target == atoms_->multiple || into == None || !Answer(requestor, into, target)) {
            pairs[i + 1] = None;
        }
    }
    XChangeProperty(display_, requestor, property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()),
                    static_cast<int>(pairs.size()));
    return true;
}
