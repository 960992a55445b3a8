/*
 * Forwards each key event to the accessibility registry's device event controller and holds
 * presses in an ordered queue until each is answered, so keys reach their windows in the order
 * they were typed. Hold sends a press as an asynchronous call and stores its cookie with it.
 * Callbacks::Reply routes each reply to Answered, which marks the matching entry, records whether
 * the registry consumed the key and updates slow_. DeliverAnswered then hands each answered,
 * unconsumed press at the front of the queue to its form. Releases, and every press while slow_ is
 * set, are sent without waiting; Release empties the queue.
 */
#include "atspi/KeyForwarder.h"

#include "dbus/SdBusLibrary.h"
#include "toolkit/TForm.h"

#include <time.h>

namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller";
constexpr const char* kController = "org.a11y.atspi.DeviceEventController";
constexpr std::uint32_t kPressed = 0;
constexpr std::uint32_t kReleased = 1;

std::int32_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Monotonic milliseconds kept to 31 bits so the int32 stays non-negative; the value wraps
    // every 2^31 ms, about 24.8 days.
    return static_cast<std::int32_t>((now.tv_sec * 1000 + now.tv_nsec / 1000000) & 0x7fffffff);
}

} // namespace

struct KeyForwarder::Callbacks {
    // self is the KeyForwarder that Send registered with call_async.
    static int Reply(sd_bus_message* reply, void* self, sd_bus_error*) {
        static_cast<KeyForwarder*>(self)->Answered(reply);
        return 0;
    }
};

KeyForwarder::KeyForwarder(const SdBusLibrary& bus, sd_bus* connection, std::function<void()> sent)
    : bus_(bus), connection_(connection), sent_(std::move(sent)) {}

KeyForwarder::~KeyForwarder() = default;

std::uint64_t KeyForwarder::Send(const TKeyEvent& key, bool wait) {
    sd_bus_message* call = nullptr;
    if (bus_.message_new_method_call(connection_, &call, kRegistry, kControllerPath, kController,
                                     "NotifyListenersSync") < 0) {
        return 0;
    }
    // The registry takes (uinnisb), whatever its introspection says.
    const std::string text = !key.Text.empty() ? key.Text : key.SymName;
    // Modifiers are masked to 15 bits so they fit the signed 16-bit field.
    bus_.message_append(call, "(uinnisb)", key.Released ? kReleased : kPressed,
                        static_cast<std::int32_t>(key.Sym), static_cast<std::int16_t>(key.Code),
                        static_cast<std::int16_t>(key.Modifiers & 0x7fff), NowMs(), text.c_str(),
                        !key.Text.empty() ? 1 : 0);
    std::uint64_t cookie = 0;
    int r = 0;
    if (wait) {
        r = bus_.call_async(connection_, nullptr, call, &Callbacks::Reply, this, kWaitUs);
        // The cookie is read after the call is queued; Answered matches replies against it.
        bus_.message_get_cookie(call, &cookie);
    } else {
        bus_.message_set_expect_reply(call, 0);
        r = bus_.send(connection_, call, nullptr);
    }
    bus_.message_unref(call);
    sent_();
    // Nonzero only for a waited call that was queued; a failed or unwaited send returns 0.
    return r >= 0 ? (wait ? cookie : 0) : 0;
}

// Returns true when the press was queued, to be delivered later by DeliverAnswered or Release;
// false means nothing was queued.
bool KeyForwarder::Hold(TForm& form, const TKeyEvent& key) {
    if (key.Released) {
        // Heard, not waited for: a release changes nothing here.
        Send(key, false);
        return false;
    }
    if (slow_) {
        // A slow registry must not slow every key; one still behind earlier presses keeps its
        // place.
        Send(key, false);
        if (pending_.empty()) {
            return false;
        }
        // Queued as already answered and not consumed, so it reaches its window as soon as the
        // presses ahead of it are delivered.
        pending_.push_back({0, &form, key, true, false});
        return true;
    }
    const std::uint64_t cookie = Send(key, true);
    // A press that could not be sent is queued, as answered, only when others wait ahead of it, so
    // the order is kept.
    if (cookie == 0 && pending_.empty()) {
        return false;
    }
    pending_.push_back({cookie, &form, key, cookie == 0, false});
    return true;
}

void KeyForwarder::Answered(sd_bus_message* reply) {
    std::uint64_t cookie = 0;
    bus_.message_get_reply_cookie(reply, &cookie);
    Pending* answered = nullptr;
    for (Pending& p : pending_) {
        if (!p.answered && p.cookie == cookie) {
            answered = &p;
            break;
        }
    }
    // A reply that names no call we know is the oldest's: calls time out in the order sent.
    for (Pending& p : pending_) {
        if (answered == nullptr && !p.answered) {
            answered = &p;
        }
    }
    if (answered != nullptr) {
        Pending& p = *answered;
        p.answered = true;
        const sd_bus_error* error = bus_.message_get_error(reply);
        if (error != nullptr) {
            // Timed out, or refused: the key goes to the window, and the registry is not
            // waited for until it answers in time again.
            slow_ = true;
        } else {
            int consumed = 0;
            // If the bool cannot be read, consumed stays false and the key is delivered.
            if (bus_.message_read(reply, "b", &consumed) >= 0) {
                p.consumed = consumed != 0;
            }
            slow_ = false;
        }
    }
    DeliverAnswered();
}

void KeyForwarder::DeliverAnswered() {
    // Stops at the first unanswered entry, so a later answer never overtakes an earlier press.
    while (!pending_.empty() && pending_.front().answered) {
        const Pending p = pending_.front();
        pending_.pop_front();
        if (!p.consumed) {
            p.form->DeliverKey(p.key);
        }
    }
}

void KeyForwarder::Release() {
    // Delivers every held press, answered or not, including presses the registry consumed.
    while (!pending_.empty()) {
        const Pending p = pending_.front();
        pending_.pop_front();
        p.form->DeliverKey(p.key);
    }
}
