#include "portal/PortalColorPick.h"

#include "dbus/SdBusLibrary.h"
#include "portal/PortalResponse.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

constexpr const char* kBusName = "org.freedesktop.DBus";
constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kRequestPathPrefix = "/org/freedesktop/portal/desktop/request/";
// At most this many messages per Step, so a flooding peer cannot keep the caller's loop here.
constexpr int kMessagesPerStep = 64;
// Read at the limit before the pick is given up: more than any portal sends, fewer than a flood
// could keep the pick alive with.
constexpr int kMessagesAtTheLimit = 4096;

std::uint64_t NowUs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

bool RandomBytes(unsigned char* bytes, std::size_t count) {
    std::size_t got = 0;
    while (got < count) {
        const ssize_t r = getrandom(bytes + got, count - got, 0);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            break;
        }
        got += static_cast<std::size_t>(r);
    }
    if (got == count) {
        return true;
    }
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool read = ::read(fd, bytes, count) == static_cast<ssize_t>(count);
    close(fd);
    return read;
}

std::string NameOwnerChangedMatch(const std::string& name) {
    return "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
           "member='NameOwnerChanged',arg0='" +
           name + "'";
}

bool Is(const char* text, const char* expected) {
    return text != nullptr && std::strcmp(text, expected) == 0;
}

// Why the portal did not take the request, in one clause.
std::string RefusalText(const sd_bus_error* error) {
    const char* name = error != nullptr ? error->name : nullptr;
    if (Is(name, "org.freedesktop.DBus.Error.ServiceUnknown") ||
        Is(name, "org.freedesktop.DBus.Error.NameHasNoOwner")) {
        return "no desktop portal (xdg-desktop-portal) is running on the session bus";
    }
    // The front-end offers the Screenshot portal only when a back-end of this desktop picks, and
    // (newer front-ends) only with an Access back-end too: on sway, the wlroots back-end alone
    // picks colours but gets no Screenshot portal.
    if (Is(name, "org.freedesktop.DBus.Error.UnknownMethod") ||
        Is(name, "org.freedesktop.DBus.Error.UnknownInterface") ||
        Is(name, "org.freedesktop.DBus.Error.UnknownObject")) {
        return "the desktop portal offers no colour picker (none of this desktop's portal "
               "back-ends picks colours, or one the portal needs alongside is missing)";
    }
    std::string text = "the desktop portal refused the pick";
    if (name != nullptr) {
        std::string detail = name;
        if (error->message != nullptr && error->message[0] != '\0') {
            detail += ": " + std::string(error->message);
        }
        text += " (" + ShortBusText(detail) + ")";
    }
    return text;
}

} // namespace

std::string NewPortalToken() {
    unsigned char bytes[16];
    if (!RandomBytes(bytes, sizeof bytes)) {
        // No randomness at all: still unique, if not secret; the sender check still holds.
        std::snprintf(reinterpret_cast<char*>(bytes), sizeof bytes, "%x%llx",
                      static_cast<unsigned>(getpid()), static_cast<unsigned long long>(NowUs()));
    }
    std::string token = "tincturo_";
    static const char kHex[] = "0123456789abcdef";
    for (unsigned char byte : bytes) {
        token += kHex[byte >> 4];
        token += kHex[byte & 15];
    }
    return token;
}

std::string PortalParentHandle(unsigned long xWindow) {
    char text[32];
    std::snprintf(text, sizeof text, "x11:%lx", xWindow);
    return text;
}

// sd-bus calls back a plain function with our object as its data.
struct PortalColorPick::Callbacks {
    static int Filter(sd_bus_message* message, void* self, sd_bus_error*) {
        return static_cast<PortalColorPick*>(self)->OnMessage(message);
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
    parent_ = parentWindow;
    bus_library_ = LoadSdBusLibrary(nullptr);
    if (bus_library_ == nullptr) {
        Finish(PickOutcome::Failed, clBlack,
               "the D-Bus library libsystemd.so.0 (Debian package libsystemd0) is not installed");
        return false;
    }
    const SdBusLibrary& lib = *bus_library_;
    int r = lib.open_user(&bus_);
    if (r < 0) {
        bus_ = nullptr;
        Finish(PickOutcome::Failed, clBlack, "no D-Bus session bus can be reached");
        return false;
    }
    // Every message passes through one filter, which alone decides what counts: sd-bus's own
    // reply slots take the first reply that names a call's serial, whoever sent it.
    r = lib.add_filter(bus_, nullptr, &Callbacks::Filter, this);
    // Watched before the owner is asked for, so its leaving cannot slip between the two.
    if (r >= 0) {
        r = Subscribe(NameOwnerChangedMatch(kPortalName));
    }
    // The portal usually starts on demand: have the bus start it (or find it running) before
    // asking who owns its name.
    if (r >= 0) {
        r = SendCall(Call::Start, kBusName, "/org/freedesktop/DBus", kBusName, "StartServiceByName",
                     "su", kPortalName, 0u);
    }
    if (r < 0) {
        Finish(PickOutcome::Failed, clBlack,
               "the request cannot be sent on the session bus (" + ShortBusText(strerror(-r)) +
                   ")");
        Close();
        return false;
    }
    return true;
}

int PortalColorPick::SendCall(Call call, const char* destination, const char* path,
                              const char* interface, const char* member, const char* types, ...) {
    const SdBusLibrary& lib = *bus_library_;
    sd_bus_message* message = nullptr;
    int r = lib.message_new_method_call(bus_, &message, destination, path, interface, member);
    if (r < 0) {
        return r;
    }
    va_list arguments;
    va_start(arguments, types);
    r = lib.message_appendv(message, types, arguments);
    va_end(arguments);
    std::uint64_t cookie = 0;
    if (r >= 0) {
        r = lib.send(bus_, message, &cookie);
    }
    lib.message_unref(message);
    if (r >= 0) {
        pending_.push_back({cookie, call});
    }
    return r;
}

int PortalColorPick::CallBus(Call call, const char* member, const char* argument) {
    return SendCall(call, kBusName, "/org/freedesktop/DBus", kBusName, member, "s", argument);
}

int PortalColorPick::Subscribe(const std::string& match) {
    return CallBus(Call::Subscribe, "AddMatch", match.c_str());
}

bool PortalColorPick::FromBus(sd_bus_message* message) const {
    return Is(bus_library_->message_get_sender(message), kBusName);
}

bool PortalColorPick::FromPortal(sd_bus_message* message) const {
    return !owner_.empty() && Is(bus_library_->message_get_sender(message), owner_.c_str());
}

int PortalColorPick::OnMessage(sd_bus_message* message) {
    const SdBusLibrary& lib = *bus_library_;
    std::uint8_t type = 0;
    if (Finished() || lib.message_get_type(message, &type) < 0) {
        return 1;
    }
    switch (type) {
    case SD_BUS_MESSAGE_METHOD_RETURN:
    case SD_BUS_MESSAGE_METHOD_ERROR:
        OnAnswer(message);
        return 1;
    case SD_BUS_MESSAGE_SIGNAL:
        if (lib.message_is_signal(message, kBusName, "NameOwnerChanged") > 0) {
            OnOwnerChanged(message);
        } else if (lib.message_is_signal(message, "org.freedesktop.portal.Request", "Response") >
                   0) {
            OnResponse(message);
        }
        return 1;
    default:
        // A call to us: sd-bus answers a ping and refuses the rest.
        return 0;
    }
}

void PortalColorPick::OnAnswer(sd_bus_message* answer) {
    std::uint64_t cookie = 0;
    if (bus_library_->message_get_reply_cookie(answer, &cookie) < 0) {
        return;
    }
    const auto pending = std::find_if(pending_.begin(), pending_.end(),
                                      [&](const PendingCall& p) { return p.cookie == cookie; });
    if (pending == pending_.end()) {
        return;
    }
    // Any client can send a reply naming our serial; only the one asked can answer. The bus
    // also answers for a call that cannot be delivered.
    const bool error = bus_library_->message_is_method_error(answer, nullptr) > 0;
    const bool counts = pending->call == Call::Pick
                            ? FromPortal(answer) || (error && FromBus(answer))
                            : FromBus(answer);
    if (!counts) {
        return; // another client's word: the true answer is still to come
    }
    const Call call = pending->call;
    pending_.erase(pending);
    switch (call) {
    case Call::Subscribe:
        OnSubscribed(answer);
        break;
    case Call::Start:
        OnStarted(answer);
        break;
    case Call::Owner:
        OnOwner(answer);
        break;
    case Call::Pick:
        OnReply(answer);
        break;
    }
}

void PortalColorPick::OnSubscribed(sd_bus_message* reply) {
    const SdBusLibrary& lib = *bus_library_;
    if (lib.message_is_method_error(reply, nullptr) > 0) {
        const sd_bus_error* error = lib.message_get_error(reply);
        std::string text = "the session bus refused to pass on the desktop portal's answers";
        if (error != nullptr && error->name != nullptr) {
            text += " (" + ShortBusText(error->name) + ")";
        }
        Finish(PickOutcome::Failed, clBlack, text);
    }
}

void PortalColorPick::OnStarted(sd_bus_message* reply) {
    const SdBusLibrary& lib = *bus_library_;
    // ServiceUnknown: nothing can start it, but it may run all the same (started by the
    // session); the owner's name tells. Any other error: it was there and did not start.
    if (lib.message_is_method_error(reply, nullptr)) {
        const sd_bus_error* error = lib.message_get_error(reply);
        const char* name = error != nullptr ? error->name : nullptr;
        if (!Is(name, "org.freedesktop.DBus.Error.ServiceUnknown")) {
            std::string text = "the desktop portal (xdg-desktop-portal) did not start";
            if (name != nullptr) {
                text += " (" + ShortBusText(name) + ")";
            }
            Finish(PickOutcome::Failed, clBlack, text);
            return;
        }
    }
    if (CallBus(Call::Owner, "GetNameOwner", kPortalName) < 0) {
        Finish(PickOutcome::Failed, clBlack, "the request cannot be sent on the session bus");
    }
}

void PortalColorPick::OnOwner(sd_bus_message* reply) {
    const SdBusLibrary& lib = *bus_library_;
    const char* owner = nullptr;
    if (lib.message_is_method_error(reply, nullptr) || lib.message_read(reply, "s", &owner) < 0 ||
        owner == nullptr || owner[0] != ':') {
        Finish(PickOutcome::Failed, clBlack,
               "no desktop portal (xdg-desktop-portal) is running on the session bus");
        return;
    }
    owner_ = owner;
    const char* unique = nullptr;
    if (lib.get_unique_name(bus_, &unique) < 0 || unique == nullptr) {
        Finish(PickOutcome::Failed, clBlack, "the session bus gave this program no name");
        return;
    }
    // The path the portal documents for our request: our name without ':' and '.' as '_'.
    std::string sender = unique[0] == ':' ? unique + 1 : unique;
    std::replace(sender.begin(), sender.end(), '.', '_');
    const std::string token = NewPortalToken();
    requestPath_ = kRequestPathPrefix + sender + "/" + token;
    // The owner's own connection leaving ends the request with it.
    int r = Subscribe(NameOwnerChangedMatch(owner_));
    if (r >= 0) {
        // Subscribed before the call, as the portal asks, so no response can slip by; the bus
        // handles one connection's messages in order.
        r = SubscribeResponse(requestPath_);
    }
    if (r >= 0) {
        r = SendCall(Call::Pick, owner_.c_str(), kPortalPath, "org.freedesktop.portal.Screenshot",
                     "PickColor", "sa{sv}", parent_.c_str(), 1, "handle_token", "s", token.c_str());
    }
    if (r < 0) {
        Finish(PickOutcome::Failed, clBlack, "the request cannot be sent on the session bus");
    }
}

int PortalColorPick::SubscribeResponse(const std::string& path) {
    return Subscribe("type='signal',sender='" + owner_ +
                     "',interface='org.freedesktop.portal.Request',member='Response',path='" +
                     path + "'");
}

void PortalColorPick::OnReply(sd_bus_message* reply) {
    const SdBusLibrary& lib = *bus_library_;
    if (lib.message_is_method_error(reply, nullptr)) {
        Finish(PickOutcome::Failed, clBlack, RefusalText(lib.message_get_error(reply)));
        return;
    }
    const char* handle = nullptr;
    if (lib.message_read(reply, "o", &handle) < 0 || handle == nullptr) {
        Finish(PickOutcome::Failed, clBlack, "the desktop portal's answer is not understood");
        return;
    }
    handle_ = handle;
    taken_us_ = NowUs();
    // An older portal may choose its own path; its response then comes there.
    if (handle_ != requestPath_ && SubscribeResponse(handle_) < 0) {
        Finish(PickOutcome::Failed, clBlack, "the request cannot be sent on the session bus");
    }
}

void PortalColorPick::OnResponse(sd_bus_message* signal) {
    // A signal sent straight to us arrives whatever our matches say: check who sent it, where.
    const char* path = bus_library_->message_get_path(signal);
    if (Finished() || !FromPortal(signal) || path == nullptr ||
        (requestPath_ != path && handle_ != path)) {
        return;
    }
    const PortalResponse response = ReadPortalResponse(*bus_library_, signal);
    switch (response.kind) {
    case PortalResponseKind::Picked:
        Finish(PickOutcome::Picked, response.color, "");
        break;
    case PortalResponseKind::Cancelled:
        Finish(PickOutcome::Cancelled, clBlack, "");
        break;
    case PortalResponseKind::EndedWithoutColor:
        Finish(PickOutcome::EndedWithoutColor, clBlack,
               "the desktop's colour picker ended without a colour");
        break;
    case PortalResponseKind::NotAColor:
        Finish(PickOutcome::Failed, clBlack, "the desktop portal's answer is not a colour");
        break;
    }
}

void PortalColorPick::OnOwnerChanged(sd_bus_message* signal) {
    if (Finished() || owner_.empty() || !FromBus(signal)) {
        return;
    }
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (bus_library_->message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0) {
        return;
    }
    const bool portalLeft =
        Is(name, kPortalName) && Is(oldOwner, owner_.c_str()) && !Is(newOwner, owner_.c_str());
    const bool ownerGone = Is(name, owner_.c_str()) && Is(newOwner, "");
    if (portalLeft || ownerGone) {
        Finish(PickOutcome::Failed, clBlack, "the desktop portal stopped during the pick");
    }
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

std::uint64_t PortalColorPick::DueUs() const {
    // The portal's first answer is due soon; the pick itself waits on the user, from the moment
    // the portal took the request: the time the desktop took to start its portal is not theirs.
    if (handle_.empty()) {
        return started_us_ + static_cast<std::uint64_t>(timeouts_.answer.count()) * 1000u;
    }
    return taken_us_ + static_cast<std::uint64_t>(timeouts_.pick.count()) * 1000u;
}

int PortalColorPick::TimeoutMs() const {
    if (Finished() || bus_ == nullptr) {
        return -1;
    }
    if (more_pending_) {
        return 0;
    }
    std::uint64_t due = DueUs();
    std::uint64_t busDue = 0;
    if (bus_library_->get_timeout(bus_, &busDue) >= 0 && busDue != UINT64_MAX) {
        due = std::min(due, busDue);
    }
    const std::uint64_t now = NowUs();
    if (due <= now) {
        return 0;
    }
    return static_cast<int>(std::min<std::uint64_t>((due - now + 999) / 1000, 1u << 30));
}

bool PortalColorPick::Step() {
    if (Finished()) {
        return true;
    }
    more_pending_ = !Process(kMessagesPerStep);
    // Past the limit, an answer that has come is still taken: everything already here is read
    // first, so a queue of other messages ahead of it cannot turn it into a time-out.
    if (!Finished() && NowUs() >= DueUs()) {
        Process(kMessagesAtTheLimit);
        if (!Finished()) {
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

bool PortalColorPick::Process(int most) {
    for (int i = 0; i < most && !Finished(); ++i) {
        const int r = bus_library_->process(bus_, nullptr);
        if (r < 0) {
            Finish(PickOutcome::Failed, clBlack,
                   "the connection to the session bus broke during the pick");
            return true;
        }
        if (r == 0) {
            return true;
        }
    }
    return Finished();
}

void PortalColorPick::Finish(PickOutcome outcome, TColor color, std::string message) {
    result_.outcome = outcome;
    result_.color = color;
    result_.message = std::move(message);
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
        pollfd watch{pick.FileDescriptor(), pick.PollEvents(), 0};
        const int r = poll(&watch, 1, pick.TimeoutMs());
        if (r < 0 && errno != EINTR) {
            break;
        }
    }
    if (!pick.Finished()) {
        PickResult failed;
        failed.outcome = PickOutcome::Failed;
        failed.message = "waiting for the session bus failed";
        return failed;
    }
    return pick.Result();
}
