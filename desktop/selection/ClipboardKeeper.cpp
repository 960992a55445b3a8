#include "desktop/selection/ClipboardKeeper.h"

#include "desktop/selection/ClipboardAnswers.h"
#include "desktop/selection/PastedText.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <malloc.h>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace {

// Events taken one after another without waiting: more than this, and the keeper reads faster
// than it answers, so it drops requests until it has caught up.
constexpr int kMaxBacklog = 256;

struct Free {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};

class Keeper {
  public:
    Keeper(xcb_connection_t* c, xcb_window_t root, std::string text)
        : c_(c), text_(std::move(text)) {
        text_.resize(Utf8PrefixLength(text_, kMaxFieldBytes));
        const char* names[] = {"CLIPBOARD", "TARGETS",  "TIMESTAMP",   "UTF8_STRING",
                               "TEXT",      "MULTIPLE", "_NET_WM_PID", "_TINCTURO_CLIPBOARD_STAMP"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i) {
            cookies[i] =
                xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(strlen(names[i])), names[i]);
        }
        xcb_atom_t atoms[std::size(names)] = {};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            const Owned<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(c_, cookies[i], nullptr));
            atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        }
        atoms_ = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5]};
        const xcb_atom_t pid = atoms[6];
        stamp_ = atoms[7];

        window_ = xcb_generate_id(c_);
        // Hidden; its property changes tell the server's time, and its destruction by another
        // client leaves the selection without an owner.
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE |
                                               XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        // Which process keeps the text, on which machine: a pid means something only with it.
        utsname host{};
        if (uname(&host) == 0) {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLIENT_MACHINE,
                                XCB_ATOM_STRING, 8,
                                static_cast<std::uint32_t>(strlen(host.nodename)), host.nodename);
        }
        const std::uint32_t process = static_cast<std::uint32_t>(getpid());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, pid, XCB_ATOM_CARDINAL, 32, 1,
                            &process);
    }

    // Takes CLIPBOARD with a timestamp from the server. False when the server did not give it.
    bool Take() {
        // An empty append changes nothing but tells us the server's time. Nobody knows the
        // window yet: whatever else comes first is nothing of ours.
        xcb_change_property(c_, XCB_PROP_MODE_APPEND, window_, stamp_, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(c_);
        for (;;) {
            const Owned<xcb_generic_event_t> event(xcb_wait_for_event(c_));
            if (!event) {
                return false;
            }
            if (event->response_type == XCB_PROPERTY_NOTIFY) {
                const auto* change =
                    reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
                if (change->window == window_ && change->atom == stamp_) {
                    takenAt_ = change->time;
                    break;
                }
            }
        }
        xcb_set_selection_owner(c_, window_, atoms_.clipboard, takenAt_);
        const Owned<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            c_, xcb_get_selection_owner(c_, atoms_.clipboard), nullptr));
        owned_ = owner && owner->owner == window_;
        return owned_;
    }

    // Answers requests until the selection or the window is lost, or the server ends.
    void Serve() {
        int inARow = 0;
        bool wasBehind = false;
        while (owned_) {
            Owned<xcb_generic_event_t> event(xcb_poll_for_queued_event(c_));
            if (event) {
                ++inARow;
                wasBehind = wasBehind || inARow > kMaxBacklog;
            } else {
                // Everything read is answered: the answers go out in one write, and only now
                // is more read, a few kilobytes at most.
                inARow = 0;
                if (wasBehind) {
                    // What a burst took (read while a write waited for the server) goes back.
                    malloc_trim(0);
                    wasBehind = false;
                }
                xcb_flush(c_);
                event.reset(xcb_wait_for_event(c_));
                if (!event) {
                    return; // the server has ended: no one is left to paste
                }
            }
            Handle(*event, inARow > kMaxBacklog);
        }
    }

  private:
    void Handle(const xcb_generic_event_t& event, bool behind) {
        // The top bit marks an event another client sent: its word, not the server's.
        const bool sent = (event.response_type & 0x80) != 0;
        switch (event.response_type & 0x7F) {
        case XCB_DESTROY_NOTIFY: {
            const auto& gone = reinterpret_cast<const xcb_destroy_notify_event_t&>(event);
            if (gone.window == window_ && !sent) {
                owned_ = false;
            }
            break;
        }
        case XCB_SELECTION_CLEAR: {
            const auto& clear = reinterpret_cast<const xcb_selection_clear_event_t&>(event);
            if (clear.owner == window_ && clear.selection == atoms_.clipboard && !sent) {
                owned_ = false;
            }
            break;
        }
        case XCB_SELECTION_REQUEST: {
            const auto& request = reinterpret_cast<const xcb_selection_request_event_t&>(event);
            if (!sent && !behind && request.owner == window_ &&
                request.selection == atoms_.clipboard && request.requestor != XCB_NONE) {
                AnswerRequest(request);
            }
            break;
        }
        default:
            break; // errors about requestors that are gone, among others: expected
        }
    }

    void AnswerRequest(const xcb_selection_request_event_t& request) {
        // A requestor that names no property is an old one: the answer goes in the target's name.
        const xcb_atom_t property =
            request.property != XCB_NONE ? request.property : request.target;
        bool answered = false;
        if (request.target == atoms_.multiple) {
            answered = request.property != XCB_NONE && Quiet() &&
                       AnswerMultiple(request.requestor, property);
        } else {
            answered = Answer(request.requestor, property, request.target);
        }
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = answered ? property : XCB_NONE;
        xcb_send_event(c_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    bool Answer(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        const std::optional<ClipboardAnswer> answer = AnswerTarget(atoms_, text_, takenAt_, target);
        if (!answer) {
            return false;
        }
        if (answer->format == 32) {
            const std::vector<std::uint32_t> items(answer->items.begin(), answer->items.end());
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property,
                                static_cast<xcb_atom_t>(answer->type), 32,
                                static_cast<std::uint32_t>(items.size()), items.data());
        } else {
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property,
                                static_cast<xcb_atom_t>(answer->type), 8,
                                static_cast<std::uint32_t>(answer->bytes.size()),
                                answer->bytes.data());
        }
        return true;
    }

    // Reading the pairs is a round trip, which reads every event the server sent before its
    // reply: asked only when the server has nothing more for us.
    bool Quiet() const {
        pollfd connection{xcb_get_file_descriptor(c_), POLLIN, 0};
        return poll(&connection, 1, 0) == 0;
    }

    bool AnswerMultiple(xcb_window_t requestor, xcb_atom_t property) {
        // One pair more than is answered: a longer list is refused rather than read without end.
        const Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c_,
            xcb_get_property(c_, 0, requestor, property, XCB_GET_PROPERTY_TYPE_ANY, 0,
                             (kMaxMultiplePairs + 1) * 2),
            nullptr));
        if (!reply || reply->format != 32) {
            return false;
        }
        const auto* items = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        std::vector<unsigned long> pairs(items, items + count);
        const std::optional<std::vector<unsigned long>> answered =
            AnswerPairs(atoms_, std::move(pairs), [&](unsigned long target, unsigned long into) {
                return Answer(requestor, static_cast<xcb_atom_t>(into),
                              static_cast<xcb_atom_t>(target));
            });
        if (!answered) {
            return false;
        }
        const std::vector<std::uint32_t> written(answered->begin(), answered->end());
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, requestor, property, reply->type, 32,
                            static_cast<std::uint32_t>(written.size()), written.data());
        return true;
    }

    xcb_connection_t* c_;
    std::string text_;
    ClipboardAtoms atoms_;
    xcb_atom_t stamp_ = XCB_ATOM_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_timestamp_t takenAt_ = 0;
    bool owned_ = false;
};

} // namespace

bool KeepClipboard(const std::string& displayName, const std::string& text,
                   const std::function<void()>& owned) {
    int screenNumber = 0;
    const std::unique_ptr<xcb_connection_t, Disconnect> c(
        xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), &screenNumber));
    if (xcb_connection_has_error(c.get()) != 0) {
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) {
        xcb_screen_next(&screens);
    }
    if (screens.rem == 0) {
        return false;
    }
    Keeper keeper(c.get(), screens.data->root, text);
    if (!keeper.Take()) {
        return false;
    }
    owned();
    keeper.Serve();
    return true;
}
