#include "desktop/selection/ClipboardKeeper.h"

#include <xcb/xproto.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <poll.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Freed = std::unique_ptr<T, Free>;

// The top bit of an event's type marks one another client sent: its word, not the server's.
bool Sent(const xcb_generic_event_t& event) {
    return (event.response_type & 0x80) != 0;
}

int Type(const xcb_generic_event_t& event) {
    return event.response_type & 0x7F;
}

} // namespace

long long ClipboardKeeper::NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool ClipboardKeeper::Connect(const char* displayName, std::string_view text) {
    if (c_ != nullptr) {
        return false;
    }
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(
        displayName != nullptr && *displayName != '\0' ? displayName : nullptr, &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        xcb_disconnect(c);
        return false;
    }
    c_ = c;
    const xcb_window_t root = screens.data->root;
    textSize_ = Utf8PrefixLength(text, kMaxFieldBytes);
    std::memcpy(text_, text.data(), textSize_);
    const std::string_view kept(text_, textSize_);
    latin1Size_ = Utf8ToLatin1(kept, latin1_);
    fitsLatin1_ = FitsLatin1(kept);
    const char* names[] = {"CLIPBOARD",
                           "TARGETS",
                           "TIMESTAMP",
                           "UTF8_STRING",
                           "TEXT",
                           "MULTIPLE",
                           "_NET_WM_PID",
                           "CLIPBOARD_MANAGER",
                           "SAVE_TARGETS",
                           "_TINCTURO_SAVE_TARGETS",
                           "_TINCTURO_CLIPBOARD_STAMP"};
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (std::size_t i = 0; i < std::size(names); ++i) {
        cookies[i] =
            xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    xcb_atom_t atoms[std::size(names)] = {};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const Freed<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c_, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
    pidProperty_ = atoms[6];
    manager_ = atoms[7];
    saveTargets_ = atoms[8];
    saveProperty_ = atoms[9];
    stamp_ = atoms[10];

    window_ = xcb_generate_id(c_);
    // Hidden; its property changes tell the server's time, and its destruction by another
    // client leaves the selection without an owner.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE |
                                           XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    // Which process keeps the text, for whoever wonders why it is still pasteable; a pid means
    // something only with the machine it runs on.
    utsname host{};
    if (uname(&host) == 0) {
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(std::strlen(host.nodename)), host.nodename);
    }
    return true;
}

ClipboardKeeper::~ClipboardKeeper() {
    if (c_ == nullptr) {
        return;
    }
    if (!gone_) {
        xcb_destroy_window(c_, window_);
    }
    xcb_flush(c_);
    xcb_disconnect(c_);
}

bool ClipboardKeeper::Take() {
    // Named now, not at Connect: the keeper serves from a child of the process that connected.
    const auto process = static_cast<std::uint32_t>(getpid());
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, pidProperty_, XCB_ATOM_CARDINAL, 32, 1,
                        &process);
    // An empty append changes nothing but tells us the server's time. Nobody knows the window
    // yet: whatever else comes first is nothing of ours.
    xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, stamp_, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(c_);
    for (;;) {
        const Freed<xcb_generic_event_t> event(xcb_wait_for_event(c_));
        if (!event) {
            return false;
        }
        if (event->response_type == XCB_PROPERTY_NOTIFY) {
            const auto& change = reinterpret_cast<const xcb_property_notify_event_t&>(*event);
            if (change.window == window_ && change.atom == stamp_) {
                takenAt_ = change.time;
                break;
            }
        }
    }
    xcb_set_selection_owner(c_, window_, atoms_.clipboard, takenAt_);
    const Freed<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
    owned_ = owner && owner->owner == window_;
    return owned_;
}

bool ClipboardKeeper::HandToManager(long long deadlineMs) {
    const Freed<xcb_get_selection_owner_reply_t> manager(
        xcb_get_selection_owner_reply(c_, xcb_get_selection_owner(c_, manager_), nullptr));
    if (!manager || manager->owner == XCB_NONE) {
        return false;
    }
    // The targets to save, then the request, as the freedesktop protocol asks.
    const std::uint32_t targets[] = {static_cast<std::uint32_t>(atoms_.utf8), XCB_ATOM_STRING};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, saveProperty_, XCB_ATOM_ATOM, 32, 2,
                        targets);
    xcb_convert_selection(c_, window_, manager_, saveTargets_, saveProperty_, takenAt_);
    bool answered = false;
    Run(
        deadlineMs, -1,
        [&](const xcb_generic_event_t& event) {
            if (Type(event) != XCB_SELECTION_NOTIFY) {
                return;
            }
            const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
            if (notify.requestor == window_ && notify.selection == manager_ &&
                notify.target == saveTargets_) {
                answered = true;
            }
        },
        [&] { return answered || !owned_; });
    // A manager that saved takes the selection over before it says so (the server tells us
    // first); one that says it saved and did not, as XWayland's bridge in wlroots does, or that
    // refused or never answered, leaves the text ours to keep.
    return !owned_ && !gone_;
}

void ClipboardKeeper::ServeUntil(long long deadlineMs, int descriptor) {
    Run(
        deadlineMs, descriptor, [](const xcb_generic_event_t&) {},
        [descriptor] {
            pollfd ready{descriptor, POLLIN, 0};
            return poll(&ready, 1, 0) > 0;
        });
}

void ClipboardKeeper::Serve() {
    Run(
        kNoDeadline, -1, [](const xcb_generic_event_t&) {}, [this] { return !owned_; });
}

xcb_generic_event_t* ClipboardKeeper::NextEvent(bool wait) {
    if (xcb_generic_event_t* event = xcb_poll_for_queued_event(c_)) {
        ++inARow_;
        wasBehind_ = wasBehind_ || inARow_ > kMaxBacklog;
        return event;
    }
    // Everything read is answered: the answers go out in one write, and only now is more read,
    // a few kilobytes at most.
    inARow_ = 0;
    answeredBehindCount_ = 0;
    if (wasBehind_) {
        // What a burst took (read while a write waited for the server) goes back.
        malloc_trim(0);
        wasBehind_ = false;
    }
    xcb_flush(c_);
    return wait ? xcb_wait_for_event(c_) : xcb_poll_for_event(c_);
}

template <typename Other, typename Done>
void ClipboardKeeper::Run(long long deadlineMs, int descriptor, Other other, Done done) {
    const bool timed = deadlineMs != kNoDeadline;
    const bool untimed = !timed && descriptor < 0;
    while (!done()) {
        if (timed && NowMs() >= deadlineMs) {
            return;
        }
        const Freed<xcb_generic_event_t> event(NextEvent(untimed));
        if (event) {
            if (!Handle(*event, Behind(*event))) {
                other(*event);
            }
            continue;
        }
        if (untimed || xcb_connection_has_error(c_) != 0) {
            return; // the server has ended: no one is left to paste
        }
        int left = -1;
        if (timed) {
            const long long now = NowMs();
            if (now >= deadlineMs) {
                return;
            }
            left = static_cast<int>(deadlineMs - now);
        }
        pollfd watch[2] = {{xcb_get_file_descriptor(c_), POLLIN, 0}, {descriptor, POLLIN, 0}};
        poll(watch, descriptor >= 0 ? 2 : 1, left);
    }
}

bool ClipboardKeeper::Behind(const xcb_generic_event_t& event) {
    if (inARow_ <= kMaxBacklog) {
        return false;
    }
    // A flood is one client asking again and again; a paste that came with it, another
    // requestor, is answered all the same, once in a burst, for a few requestors at most.
    if (Type(event) != XCB_SELECTION_REQUEST) {
        return true;
    }
    const xcb_window_t requestor =
        reinterpret_cast<const xcb_selection_request_event_t&>(event).requestor;
    const xcb_window_t* answered = answeredBehind_;
    const xcb_window_t* end = answeredBehind_ + answeredBehindCount_;
    if (answeredBehindCount_ == kMaxRequestorsBehind ||
        std::find(answered, end, requestor) != end) {
        return true;
    }
    answeredBehind_[answeredBehindCount_++] = requestor;
    return false;
}

bool ClipboardKeeper::Handle(const xcb_generic_event_t& event, bool behind) {
    switch (Type(event)) {
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
        if (destroyed.window != window_) {
            return false;
        }
        // Only the server's notice counts; with the window the selection is gone too.
        if (!Sent(event)) {
            owned_ = false;
            gone_ = true;
        }
        return true;
    }
    case XCB_SELECTION_CLEAR: {
        const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
        if (clear.owner != window_ || clear.selection != atoms_.clipboard) {
            return false;
        }
        // Only the server tells a true loss; another client's word for it changes nothing.
        if (!Sent(event)) {
            owned_ = false;
        }
        return true;
    }
    case XCB_SELECTION_REQUEST: {
        const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
        if (request.owner != window_) {
            return false;
        }
        // Behind a flood: dropped unanswered, since every answer written is a chance for the
        // connection to read more of the flood while it waits for the server to take it.
        if (!Sent(event) && !behind && request.selection == atoms_.clipboard &&
            request.requestor != XCB_NONE) {
            AnswerRequest(request);
        }
        return true;
    }
    default:
        // Errors about requestors that are gone, among others: expected, and nothing of ours.
        return false;
    }
}

void ClipboardKeeper::AnswerRequest(const xcb_selection_request_event_t& request) {
    // A requestor that names no property is an old one: the answer goes in the target's name.
    const xcb_atom_t property = request.property != XCB_NONE ? request.property : request.target;
    bool answered = false;
    if (owned_ && request.target == atoms_.multiple) {
        answered =
            request.property != XCB_NONE && Quiet() && AnswerMultiple(request.requestor, property);
    } else if (owned_) {
        answered = Answer(request.requestor, property, request.target);
    }
    xcb_selection_notify_event_t notify{};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = answered ? property : xcb_atom_t{XCB_NONE};
    // Sent with the next write: one for a burst of answers.
    xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notify));
}

bool ClipboardKeeper::Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
    switch (KindOfAnswer(atoms_, fitsLatin1_, target)) {
    case AnswerKind::Targets: {
        const auto offered = OfferedTargets(atoms_);
        std::uint32_t items[std::size(offered)];
        std::copy(offered.begin(), offered.end(), items);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(std::size(items)), items);
        return true;
    }
    case AnswerKind::Timestamp:
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_INTEGER, 32, 1,
                            &takenAt_);
        return true;
    case AnswerKind::Latin1:
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_STRING, 8,
                            static_cast<std::uint32_t>(latin1Size_), latin1_);
        return true;
    case AnswerKind::Utf8:
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property,
                            static_cast<xcb_atom_t>(atoms_.utf8), 8,
                            static_cast<std::uint32_t>(textSize_), text_);
        return true;
    case AnswerKind::None:
        break;
    }
    return false;
}

bool ClipboardKeeper::Quiet() const {
    // Reading the pairs is a round trip, which reads every event the server sent before its
    // reply: asked only when the server has nothing more for us.
    pollfd connection{xcb_get_file_descriptor(c_), POLLIN, 0};
    return poll(&connection, 1, 0) == 0;
}

bool ClipboardKeeper::AnswerMultiple(xcb_window_t requestor, xcb_atom_t property) {
    // One pair more than is answered: a longer list is refused rather than read without end.
    const Freed<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c_,
        xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                         (kMaxMultiplePairs + 1) * 2),
        nullptr));
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    unsigned long pairs[(kMaxMultiplePairs + 1) * 2];
    const std::size_t read =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), std::size(pairs));
    std::copy(items, items + read, pairs);
    if (!AnswerPairsInPlace(atoms_, std::span<unsigned long>(pairs, read),
                            [&](unsigned long target, unsigned long into) {
                                return Answer(requestor, static_cast<xcb_atom_t>(into),
                                              static_cast<xcb_atom_t>(target));
                            })) {
        return false;
    }
    std::uint32_t written[std::size(pairs)];
    std::copy(pairs, pairs + read, written);
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, reply->type, 32,
                        static_cast<std::uint32_t>(read), written);
    return true;
}
