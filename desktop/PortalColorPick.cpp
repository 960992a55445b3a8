/*
 * Asks the desktop portal's Screenshot interface to pick a colour over the session bus, as a state
 * machine driven by a caller's poll loop. Start opens the bus, subscribes to Response signals and
 * sends PickColor. The caller then polls FileDescriptor for PollEvents for at most TimeoutMs and
 * calls Step, which lets sd-bus dispatch messages to OnReply and ReadResponse through the static
 * callbacks. Whichever path ends the pick calls Finish, and the connection is then closed.
 * PickColorThroughPortal runs this loop to the end for callers that can block.
 */
#include "desktop/PortalColorPick.h"

#include "colour/ColorCodes.h"
#include "desktop/SdBusLibrary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestPathPrefix = "/org/freedesktop/portal/desktop/request/";
// Matches only Response signals from the portal on object paths under the request namespace;
// IsOurRequest then picks out this pick's own request.
constexpr const char* kResponseMatch =
    "type='signal',sender='org.freedesktop.portal.Desktop',"
    "interface='org.freedesktop.portal.Request',member='Response',"
    "path_namespace='/org/freedesktop/portal/desktop/request'";
// At most this many messages per Step, so a flooding peer cannot keep the caller's loop here.
constexpr int kMessagesPerStep = 64;

std::uint64_t NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Microseconds on the monotonic clock, the same unit and clock as sd-bus deadlines, so the two
    // compare directly in TimeoutMs.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

std::string NewToken() {
    static std::atomic<unsigned> counter{0};
    // The token is unique per process and per call, for example "tincturo_4242_1"; the counter is
    // atomic so two picks made at once cannot share a token.
    return "tincturo_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

std::string ErrorText(int negativeErrno) {
    return std::strerror(-negativeErrno);
}

int ComponentToByte(double value) {
    // Out-of-range values are clamped, then scaled and rounded: 0.5 gives 127.5, which rounds to
    // 128; 1.2 gives 255; -0.1 gives 0.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

} // namespace

bool PortalComponentsToColor(double red, double green, double blue, TColor* colour) {
    // Non-finite components are refused before clamping, so a NaN never reaches the rounding.
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue)) {
        return false;
    }
    *colour = MixColor(ComponentToByte(red), ComponentToByte(green), ComponentToByte(blue));
    return true;
}

std::string PortalParentHandle(unsigned long xWindow) {
    char text[32];
    // Lower-case hex without a 0x prefix: window 0x3a00007 gives "x11:3a00007".
    std::snprintf(text, sizeof text, "x11:%lx", xWindow);
    return text;
}

struct PortalColorPick::Callbacks {
    // sd-bus hands back the this pointer given as userdata. The outcome is stored in the object,
    // not passed through the return value.
    static int Reply(sd_bus_message* reply, void* self, sd_bus_error*) {
        static_cast<PortalColorPick*>(self)->OnReply(reply);
        return 0;
    }
    static int Response(sd_bus_message* signal, void* self, sd_bus_error*) {
        auto* pick = static_cast<PortalColorPick*>(self);
        // Signals that arrive after the end, or that belong to another request on this connection,
        // are ignored.
        if (!pick->Finished() && pick->IsOurRequest(pick->bus_library_->message_get_path(signal))) {
            pick->ReadResponse(signal);
        }
        return 0;
    }
};

PortalColorPick::PortalColorPick(PortalPickTimeouts timeouts) : timeouts_(timeouts) {}

PortalColorPick::~PortalColorPick() {
    Close();
}

bool PortalColorPick::Start(const std::string& parentWindow) {
    if (started_us_ != 0) {
        return !Finished(); // one pick per object
    }
    started_us_ = NowUs();
    std::string why;
    bus_library_ = LoadSdBusLibrary(&why);
    if (bus_library_ == nullptr) {
        Finish(PickOutcome::Failed, clUnreadablePixel,
               "the D-Bus library is missing (" + why + ")");
        return false;
    }
    const SdBusLibrary& lib = *bus_library_;
    int r = lib.open_user(&bus_);
    if (r < 0) {
        // Reset so that Close does not unref a handle that was never set.
        bus_ = nullptr;
        Finish(PickOutcome::Failed, clUnreadablePixel,
               "the session bus cannot be reached (" + ErrorText(r) + ")");
        return false;
    }
    // Subscribed before the call, as the portal asks, so no response can slip by; the bus handles
    // one connection's messages in order.
    r = lib.add_match_async(bus_, nullptr, kResponseMatch, &Callbacks::Response, nullptr, this);
    if (r >= 0) {
        token_ = NewToken();
        // Signature "sa{sv}": the parent window, then a one-entry dictionary mapping handle_token
        // to the token, which fixes the request's object path. The null slot arguments leave both
        // slots owned by the bus, so they go away with it in Close.
        r = lib.call_method_async(bus_, nullptr, kPortalName, kPortalPath,
                                  "org.freedesktop.portal.Screenshot", "PickColor",
                                  &Callbacks::Reply, this, "sa{sv}", parentWindow.c_str(), 1,
                                  "handle_token", "s", token_.c_str());
    }
    if (r < 0) {
        Finish(PickOutcome::Failed, clUnreadablePixel,
               "the request cannot be sent on the session bus (" + ErrorText(r) + ")");
        Close();
        return false;
    }
    return true;
}

int PortalColorPick::FileDescriptor() const {
    return bus_ != nullptr ? bus_library_->get_fd(bus_) : -1;
}

short PortalColorPick::PollEvents() const {
    if (bus_ == nullptr) {
        return 0;
    }
    const int events = bus_library_->get_events(bus_);
    return events < 0 ? POLLIN : static_cast<short>(events);
}

int PortalColorPick::TimeoutMs() const {
    if (Finished() || bus_ == nullptr) {
        return -1;
    }
    if (more_pending_) {
        // Messages were left unprocessed, so the caller must step again without waiting.
        return 0;
    }
    // Before the reply names the request, the answer limit applies, and after it the pick limit.
    // Both count from Start, so the pick limit includes the time spent waiting for the reply.
    const auto limit = handle_.empty() ? timeouts_.answer : timeouts_.pick;
    std::uint64_t due = started_us_ + static_cast<std::uint64_t>(limit.count()) * 1000u;
    std::uint64_t busDue = 0;
    // UINT64_MAX means the bus has no deadline of its own.
    if (bus_library_->get_timeout(bus_, &busDue) >= 0 && busDue != UINT64_MAX) {
        due = std::min(due, busDue);
    }
    const std::uint64_t now = NowUs();
    if (due <= now) {
        return 0;
    }
    // Rounded up to whole milliseconds, so 1500 µs waits 2 ms and poll never wakes just short of
    // the deadline and spins; the value is capped to fit an int.
    return static_cast<int>(std::min<std::uint64_t>((due - now + 999) / 1000, 1u << 30));
}

bool PortalColorPick::Step() {
    if (Finished()) {
        return true;
    }
    more_pending_ = false;
    for (int i = 0; i < kMessagesPerStep && !Finished(); ++i) {
        const int r = bus_library_->process(bus_, nullptr);
        if (r < 0) {
            Finish(PickOutcome::Failed, clUnreadablePixel,
                   "the session bus connection broke (" + ErrorText(r) + ")");
            break;
        }
        if (r == 0) {
            break;
        }
        // True only when the 64th call still found work, meaning more messages may be queued.
        more_pending_ = i + 1 == kMessagesPerStep;
    }
    if (!Finished()) {
        const auto limit = handle_.empty() ? timeouts_.answer : timeouts_.pick;
        // The deadline is checked after processing, so a response already queued wins over a limit
        // that passed in the meantime.
        if (NowUs() >= started_us_ + static_cast<std::uint64_t>(limit.count()) * 1000u) {
            Finish(PickOutcome::Failed, clUnreadablePixel,
                   handle_.empty() ? "the desktop portal did not answer in time"
                                   : "the desktop's colour picker did not finish in time");
        }
    }
    if (Finished()) {
        Close();
    }
    return Finished();
}

void PortalColorPick::OnReply(sd_bus_message* reply) {
    if (Finished()) {
        return;
    }
    const SdBusLibrary& lib = *bus_library_;
    if (lib.message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = lib.message_get_error(reply);
        std::string detail = "the portal refused the request";
        if (error != nullptr && error->name != nullptr) {
            detail += " (" + std::string(error->name);
            if (error->message != nullptr) {
                detail += ": " + std::string(error->message);
            }
            detail += ")";
        }
        Finish(PickOutcome::Failed, clUnreadablePixel, detail);
        return;
    }
    const char* handle = nullptr;
    // The reply holds the object path of the portal's Request.
    if (lib.message_read(reply, "o", &handle) < 0 || handle == nullptr) {
        Finish(PickOutcome::Failed, clUnreadablePixel, "the portal's answer is not understood");
        return;
    }
    // From now on, TimeoutMs and Step use the pick limit.
    handle_ = handle;
    return;
}

bool PortalColorPick::IsOurRequest(const char* path) const {
    if (path == nullptr) {
        return false;
    }
    if (!handle_.empty() && handle_ == path) {
        return true;
    }
    // The documented request path, which the response may precede the reply on.
    const char* unique = nullptr;
    if (bus_library_->get_unique_name(bus_, &unique) < 0 || unique == nullptr) {
        return false;
    }
    // Example: unique name ":1.42" with token "tincturo_4242_1" expects
    // "/org/freedesktop/portal/desktop/request/1_42/tincturo_4242_1".
    std::string sender = unique[0] == ':' ? unique + 1 : unique;
    std::replace(sender.begin(), sender.end(), '.', '_');
    return path == kRequestPathPrefix + sender + "/" + token_;
}

void PortalColorPick::ReadResponse(sd_bus_message* signal) {
    const SdBusLibrary& lib = *bus_library_;
    const std::string notUnderstood = "the portal's answer is not understood";
    std::uint32_t code = 0;
    if (lib.message_read(signal, "u", &code) < 0) {
        Finish(PickOutcome::Failed, clUnreadablePixel, notUnderstood);
        return;
    }
    // Code 1 is the user's cancel; any code other than 0 and 1 means the pick ended without a
    // colour.
    if (code == 1) {
        Finish(PickOutcome::Cancelled, clUnreadablePixel, "");
        return;
    }
    if (code != 0) {
        Finish(PickOutcome::Failed, clUnreadablePixel,
               "the desktop's colour picker ended without a colour");
        return;
    }
    // The results dictionary; a return of 0 means the message holds none.
    if (lib.message_enter_container(signal, 'a', "{sv}") <= 0) {
        Finish(PickOutcome::Failed, clUnreadablePixel, notUnderstood);
        return;
    }
    for (;;) {
        const int entered = lib.message_enter_container(signal, 'e', "sv");
        if (entered <= 0) {
            break;
        }
        const char* key = nullptr;
        if (lib.message_read(signal, "s", &key) < 0) {
            break;
        }
        if (std::strcmp(key, "color") == 0) {
            double red = 0;
            double green = 0;
            double blue = 0;
            TColor colour = clBlack;
            // The "color" entry is a variant holding three doubles: red, green and blue.
            if (lib.message_read(signal, "v", "(ddd)", &red, &green, &blue) < 0 ||
                !PortalComponentsToColor(red, green, blue, &colour)) {
                break;
            }
            Finish(PickOutcome::Picked, colour, "");
            return;
        }
        // For any other key, its value is skipped and the entry is left before the next one is
        // read.
        if (lib.message_skip(signal, "v") < 0 || lib.message_exit_container(signal) < 0) {
            break;
        }
    }
    Finish(PickOutcome::Failed, clUnreadablePixel, notUnderstood);
}

void PortalColorPick::Finish(PickOutcome outcome, TColor color, std::string message) {
    result_ = {outcome, color, std::move(message)};
    finished_ = true;
}

void PortalColorPick::Close() {
    if (bus_ != nullptr) {
        bus_library_->close_unref(bus_);
        bus_ = nullptr;
    }
}

PickResult PickColorThroughPortal(const std::string& parentWindow, PortalPickTimeouts timeouts) {
    PortalColorPick pick(timeouts);
    if (!pick.Start(parentWindow)) {
        return pick.Result();
    }
    while (!pick.Step()) {
        // Step runs first, so the loop never polls after the pick has ended and the connection has
        // closed.
        pollfd watch{pick.FileDescriptor(), pick.PollEvents(), 0};
        const int r = poll(&watch, 1, pick.TimeoutMs());
        // Interrupted waits are retried; any other poll failure stops the loop with the pick
        // unfinished.
        if (r < 0 && errno != EINTR) {
            break;
        }
    }
    if (!pick.Finished()) {
        return {PickOutcome::Failed, clUnreadablePixel,
                "waiting for the session bus failed (" + ErrorText(-errno) + ")"};
    }
    return pick.Result();
}
