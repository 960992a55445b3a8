#include "portal/PortalColorPick.h"

#include "dbus/SdBusLibrary.h"
#include "portal/PortalResponse.h"

#include <algorithm>
#include <cerrno>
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
    // The front-end offers the Screenshot portal only when a back-end of this desktop picks.
    if (Is(name, "org.freedesktop.DBus.Error.UnknownMethod") ||
        Is(name, "org.freedesktop.DBus.Error.UnknownInterface") ||
        Is(name, "org.freedesktop.DBus.Error.UnknownObject")) {
        return "the desktop portal has no colour picker (no portal back-end of this desktop "
               "picks colours)";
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
    template <void (PortalColorPick::*Handle)(sd_bus_message*)>
    static int Call(sd_bus_message* message, void* self, sd_bus_error*) {
        (static_cast<PortalColorPick*>(self)->*Handle)(message);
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
    // Watched before the owner is asked for, so its leaving cannot slip between the two.
    r = lib.add_match_async(bus_, nullptr, NameOwnerChangedMatch(kPortalName).c_str(),
                            &Callbacks::Call<&PortalColorPick::OnOwnerChanged>, nullptr, this);
    // The portal usually starts on demand: have the bus start it (or find it running) before
    // asking who owns its name.
    if (r >= 0) {
        r = lib.call_method_async(
            bus_, nullptr, kBusName, "/org/freedesktop/DBus", kBusName, "StartServiceByName",
            &Callbacks::Call<&PortalColorPick::OnStarted>, this, "su", kPortalName, 0u);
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

bool PortalColorPick::FromBus(sd_bus_message* message) const {
    return Is(bus_library_->message_get_sender(message), kBusName);
}

bool PortalColorPick::FromPortal(sd_bus_message* message) const {
    return !owner_.empty() && Is(bus_library_->message_get_sender(message), owner_.c_str());
}

void PortalColorPick::OnStarted(sd_bus_message* reply) {
    if (Finished()) {
        return;
    }
    const SdBusLibrary& lib = *bus_library_;
    if (!FromBus(reply)) {
        Finish(PickOutcome::Failed, clBlack, "another program answered in the session bus's place");
        return;
    }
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
    const int r = lib.call_method_async(bus_, nullptr, kBusName, "/org/freedesktop/DBus", kBusName,
                                        "GetNameOwner", &Callbacks::Call<&PortalColorPick::OnOwner>,
                                        this, "s", kPortalName);
    if (r < 0) {
        Finish(PickOutcome::Failed, clBlack, "the request cannot be sent on the session bus");
    }
}

void PortalColorPick::OnOwner(sd_bus_message* reply) {
    if (Finished()) {
        return;
    }
    const SdBusLibrary& lib = *bus_library_;
    // Only the bus itself speaks for the bus; no client can take its name.
    if (!FromBus(reply)) {
        Finish(PickOutcome::Failed, clBlack, "another program answered in the session bus's place");
        return;
    }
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
    int r = lib.add_match_async(bus_, nullptr, NameOwnerChangedMatch(owner_).c_str(),
                                &Callbacks::Call<&PortalColorPick::OnOwnerChanged>, nullptr, this);
    if (r >= 0) {
        // Subscribed before the call, as the portal asks, so no response can slip by; the bus
        // handles one connection's messages in order.
        SubscribeResponse(requestPath_);
        r = lib.call_method_async(bus_, nullptr, owner_.c_str(), kPortalPath,
                                  "org.freedesktop.portal.Screenshot", "PickColor",
                                  &Callbacks::Call<&PortalColorPick::OnReply>, this, "sa{sv}",
                                  parent_.c_str(), 1, "handle_token", "s", token.c_str());
    }
    if (r < 0) {
        Finish(PickOutcome::Failed, clBlack, "the request cannot be sent on the session bus");
    }
}

void PortalColorPick::SubscribeResponse(const std::string& path) {
    const std::string match = "type='signal',sender='" + owner_ +
                              "',interface='org.freedesktop.portal.Request',member='Response',"
                              "path='" +
                              path + "'";
    bus_library_->add_match_async(bus_, nullptr, match.c_str(),
                                  &Callbacks::Call<&PortalColorPick::OnResponse>, nullptr, this);
}

void PortalColorPick::OnReply(sd_bus_message* reply) {
    if (Finished()) {
        return;
    }
    const SdBusLibrary& lib = *bus_library_;
    if (!FromPortal(reply)) {
        Finish(PickOutcome::Failed, clBlack,
               "another program answered in the desktop portal's place");
        return;
    }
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
    // An older portal may choose its own path; its response then comes there.
    if (handle_ != requestPath_) {
        SubscribeResponse(handle_);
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
    // The portal's first answer is due soon; the pick itself waits on the user.
    const auto limit = handle_.empty() ? timeouts_.answer : timeouts_.pick;
    return started_us_ + static_cast<std::uint64_t>(limit.count()) * 1000u;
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
    more_pending_ = false;
    for (int i = 0; i < kMessagesPerStep && !Finished(); ++i) {
        const int r = bus_library_->process(bus_, nullptr);
        if (r < 0) {
            Finish(PickOutcome::Failed, clBlack,
                   "the connection to the session bus broke during the pick");
            break;
        }
        if (r == 0) {
            break;
        }
        more_pending_ = i + 1 == kMessagesPerStep;
    }
    if (!Finished()) {
        if (NowUs() >= DueUs()) {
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
