#include "desktop/selection/SelectionReceiver.h"

#include "desktop/x11display/MonotonicClock.h"
#include "desktop/x11display/OwnResource.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <utility>

struct SelectionReceiver::Atoms {
    Atom clipboard;
    Atom utf8;
    Atom incr;
    Atom transfer;
    Atom xdndAware;
    Atom xdndMessages[6];
};

namespace {

Atom Intern(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

} // namespace

SelectionReceiver::SelectionReceiver(XDisplay* display)
    : display_(display), atoms_(std::make_unique<Atoms>()) {
    atoms_->clipboard = Intern(display, "CLIPBOARD");
    atoms_->utf8 = Intern(display, "UTF8_STRING");
    atoms_->incr = Intern(display, "INCR");
    atoms_->transfer = Intern(display, "_TINCTURO_PASTE");
    atoms_->xdndAware = Intern(display, "XdndAware");
    const char* const messages[] = {"XdndEnter", "XdndPosition", "XdndLeave",
                                    "XdndDrop",  "XdndStatus",   "XdndFinished"};
    for (int i = 0; i < 6; ++i) {
        atoms_->xdndMessages[i] = Intern(display, messages[i]);
    }
}

SelectionReceiver::~SelectionReceiver() {
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
    }
}

void SelectionReceiver::Request(Source source, unsigned long time, Done done) {
    if (Busy()) {
        Finish(std::nullopt);
    }
    window_ = CreatePropertyWindow(display_);
    selection_ = source == Source::Clipboard ? atoms_->clipboard : XA_PRIMARY;
    time_ = time;
    transfer_ = std::make_unique<SelectionTransfer>();
    deadline_.emplace(MonotonicMs());
    done_ = std::move(done);
    Ask(atoms_->utf8);
}

void SelectionReceiver::Ask(unsigned long target) {
    target_ = target;
    XConvertSelection(display_, selection_, target, atoms_->transfer, window_, time_);
    XFlush(display_);
}

long SelectionReceiver::MsUntilGiveUp() const {
    if (!Busy() || !deadline_) {
        return -1;
    }
    const std::uint64_t now = MonotonicMs();
    const std::uint64_t due = deadline_->GiveUpAtMs();
    return due <= now ? 0 : static_cast<long>(due - now);
}

void SelectionReceiver::GiveUpIfOverdue() {
    if (Busy() && deadline_ && deadline_->Expired(MonotonicMs())) {
        Finish(std::nullopt);
    }
}

void SelectionReceiver::Finish(std::optional<std::string> text) {
    // The window goes with the transfer: whatever the owner still writes to it fails on its side.
    XDestroyWindow(display_, window_);
    XFlush(display_);
    window_ = 0;
    transfer_.reset();
    deadline_.reset();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done) {
        done(std::move(text));
    }
}

PropertyReading SelectionReceiver::ReadProperty(std::string& storage) {
    PropertyReading reading;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long bytesAfter = 0;
    unsigned char* data = nullptr;
    // Never more than the transfer still has room for, whatever the property holds.
    const long words = static_cast<long>((transfer_->Room() + 3) / 4);
    const int status =
        XGetWindowProperty(display_, window_, atoms_->transfer, 0, words, False, AnyPropertyType,
                           &type, &format, &items, &bytesAfter, &data);
    // Deleting the property is also what asks an incremental owner for the next chunk.
    XDeleteProperty(display_, window_, atoms_->transfer);
    XFlush(display_);
    if (status != Success || type == None) {
        if (data != nullptr) {
            XFree(data);
        }
        return reading;
    }
    reading.format = format;
    if (type == atoms_->utf8) {
        reading.type = PropertyType::Utf8Text;
    } else if (type == XA_STRING) {
        reading.type = PropertyType::Latin1Text;
    } else if (type == atoms_->incr) {
        reading.type = PropertyType::Incremental;
    } else {
        reading.type = PropertyType::Other;
    }
    // Only 8-bit data is text; Xlib stores the other formats as longs and shorts.
    if (format == 8 && data != nullptr) {
        storage.assign(reinterpret_cast<const char*>(data), items);
    }
    if (data != nullptr) {
        XFree(data);
    }
    reading.bytes = storage;
    return reading;
}

void SelectionReceiver::Answered(bool refused) {
    std::string storage;
    const PropertyReading reading = refused ? PropertyReading{} : ReadProperty(storage);
    Act(transfer_->Answered(refused, reading));
}

void SelectionReceiver::ChunkArrived() {
    std::string storage;
    const PropertyReading reading = ReadProperty(storage);
    Act(transfer_->ChunkArrived(reading));
}

void SelectionReceiver::Act(SelectionTransfer::Step step) {
    // Whatever the owner's answer meant, it was an answer: the owner is not silent.
    deadline_->Progressed(MonotonicMs());
    switch (step) {
    case SelectionTransfer::Step::AwaitChunk:
        break;
    case SelectionTransfer::Step::RetryAsLatin1:
        Ask(XA_STRING);
        break;
    case SelectionTransfer::Step::Finished:
        Finish(transfer_->Text());
        break;
    case SelectionTransfer::Step::Failed:
        Finish(std::nullopt);
        break;
    }
}

bool SelectionReceiver::FilterEvent(const void* xevent) {
    const XEvent& event = *static_cast<const XEvent*>(xevent);
    switch (event.type) {
    case SelectionNotify: {
        // Answers to anyone's request end here: the toolkit's own reading of them is not safe.
        // An owner answers with a sent event too, so send_event cannot tell it from a forgery;
        // what it must repeat of our request can: the window, selection, target and time.
        const XSelectionEvent& answer = event.xselection;
        if (Busy() && answer.requestor == window_ && answer.selection == selection_ &&
            answer.target == target_ && answer.time == time_ &&
            (answer.property == None || answer.property == atoms_->transfer)) {
            Answered(answer.property == None);
        }
        return true;
    }
    case PropertyNotify: {
        const XPropertyEvent& change = event.xproperty;
        if (change.atom != atoms_->transfer) {
            return false;
        }
        // Only the server reports a property change; a sent one is another client's invention.
        if (Busy() && !change.send_event && change.window == window_ &&
            change.state == PropertyNewValue && transfer_->AwaitingChunks()) {
            ChunkArrived();
        }
        return true;
    }
    case ClientMessage:
        for (Atom message : atoms_->xdndMessages) {
            if (event.xclient.message_type == message) {
                return true;
            }
        }
        return false;
    case MapNotify: {
        // The toolkit marks every window it creates as a drop target; a one-line field takes
        // no drops, so the mark comes off before a drag source can act on it. Only the server's
        // own notice about a window of ours counts: another client can name any window.
        if (event.xmap.send_event) {
            return true; // nor may the toolkit take a made-up notice for its windows' state
        }
        if (IsOwnResource(display_, event.xmap.window)) {
            XDeleteProperty(display_, event.xmap.window, atoms_->xdndAware);
        }
        return false;
    }
    case UnmapNotify:
        return event.xunmap.send_event != 0;
    default:
        return false;
    }
}
