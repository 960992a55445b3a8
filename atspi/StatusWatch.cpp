/*
 * Learns from the session bus whether to join an accessibility bus. It asks the daemon who owns
 * org.a11y.Bus, reads org.a11y.Status from that owner and, once a property is on, asks for the
 * address and hands it to enabled_. Start must run first: it opens the connection, adds both
 * signal matches and arms the pump. owner_ is the shared state: it is set from GetNameOwner or
 * NameOwnerChanged, cleared in Lost, and names the only sender whose PropertiesChanged counts.
 * Every reply and signal comes back through the Callbacks trampolines, which recover the watch
 * from the userdata pointer.
 */
#include "atspi/StatusWatch.h"

#include "dbus/SdBusLibrary.h"
#include "toolkit/Backend.h"

#include <cstring>

namespace {

constexpr const char* kDaemon = "org.freedesktop.DBus";
constexpr const char* kDaemonPath = "/org/freedesktop/DBus";
constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Calls to the session bus are answered at once or not at all.
constexpr std::uint64_t kCallTimeoutUs = 5'000'000;

// A null on either side never matches, so a missing sender or name is rejected before it reaches
// strcmp.
bool Is(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

} // namespace

struct StatusWatch::Callbacks {
    static int Owner(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<StatusWatch*>(self)->OnOwner(m);
        return 0;
    }
    static int Properties(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<StatusWatch*>(self)->OnProperties(m);
        return 0;
    }
    static int Changed(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<StatusWatch*>(self)->OnChanged(m);
        return 0;
    }
    static int OwnerChanged(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<StatusWatch*>(self)->OnOwnerChanged(m);
        return 0;
    }
    static int Address(sd_bus_message* m, void* self, sd_bus_error*) {
        static_cast<StatusWatch*>(self)->OnAddress(m);
        return 0;
    }
};

StatusWatch::StatusWatch(Backend& backend, const SdBusLibrary& bus,
                         std::function<void(const std::string&)> enabled,
                         std::function<void()> gone)
    : backend_(backend), bus_(bus), enabled_(std::move(enabled)), gone_(std::move(gone)) {}

// The pump is dropped first because it was handed this connection.
StatusWatch::~StatusWatch() {
    pump_.reset();
    if (connection_ != nullptr) {
        bus_.close_unref(connection_);
    }
}

namespace {

// One call that never starts the launcher: only one that already runs counts.
void CallWithoutStart(const SdBusLibrary& bus, sd_bus* connection, void* self,
                      const char* destination, const char* path, const char* interface,
                      const char* member, sd_bus_message_handler_t callback,
                      const char* argument = nullptr) {
    sd_bus_message* call = nullptr;
    if (bus.message_new_method_call(connection, &call, destination, path, interface, member) < 0) {
        return;
    }
    // With auto-start off, a call to a name that nobody owns fails instead of activating the
    // launcher.
    bus.message_set_auto_start(call, 0);
    if (argument != nullptr) {
        bus.message_append(call, "s", argument);
    }
    bus.call_async(connection, nullptr, call, callback, self, kCallTimeoutUs);
    bus.message_unref(call);
}

} // namespace

bool StatusWatch::Start() {
    // Resetting to null keeps the destructor and Refresh away from a half-opened connection.
    if (bus_.open_user(&connection_) < 0) {
        connection_ = nullptr;
        return false;
    }
    // Lost runs when the pump loses the connection.
    pump_ = std::make_unique<BusPump>(backend_, bus_, connection_, [this] { Lost(); });
    // Signals are matched before the first question, so no change falls between.
    const std::string changed = std::string("type='signal',interface='") + kProperties +
                                "',member='PropertiesChanged',path='" + kLauncherPath + "'";
    bus_.add_match_async(connection_, nullptr, changed.c_str(), &Callbacks::Changed, nullptr, this);
    const std::string owner = std::string("type='signal',sender='") + kDaemon +
                              "',member='NameOwnerChanged',arg0='" + kLauncher + "'";
    bus_.add_match_async(connection_, nullptr, owner.c_str(), &Callbacks::OwnerChanged, nullptr,
                         this);
    // The owner's unique name both says that the launcher runs and names the one sender whose
    // signals count.
    CallWithoutStart(bus_, connection_, this, kDaemon, kDaemonPath, kDaemon, "GetNameOwner",
                     &Callbacks::Owner, kLauncher);
    pump_->Arm();
    return true;
}

void StatusWatch::Refresh() {
    // Refresh does nothing until the launcher's unique name is known.
    if (connection_ == nullptr || owner_.empty()) {
        return;
    }
    CallWithoutStart(bus_, connection_, this, owner_.c_str(), kLauncherPath, kProperties, "GetAll",
                     &Callbacks::Properties, kStatus);
    pump_->Arm();
}

void StatusWatch::OnOwner(sd_bus_message* reply) {
    const char* owner = nullptr;
    // Unique names begin with ':'. An error, an unreadable reply or any other name leaves owner_
    // as it was.
    if (bus_.message_is_method_error(reply, nullptr) || bus_.message_read(reply, "s", &owner) < 0 ||
        owner == nullptr || owner[0] != ':') {
        return; // no launcher: nothing more until it appears (NameOwnerChanged)
    }
    owner_ = owner;
    Refresh();
}

void StatusWatch::OnOwnerChanged(sd_bus_message* signal) {
    // Only the bus daemon's NameOwnerChanged counts, because any peer could send a signal with
    // this member.
    if (!Is(bus_.message_get_sender(signal), kDaemon)) {
        return;
    }
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    if (bus_.message_read(signal, "sss", &name, &oldOwner, &newOwner) < 0 || !Is(name, kLauncher)) {
        return;
    }
    // An empty new owner means the launcher left. Clearing owner_ makes OnChanged ignore all
    // signals until a new owner appears.
    owner_ = newOwner != nullptr && newOwner[0] == ':' ? newOwner : "";
    if (!owner_.empty()) {
        Refresh();
    }
}

// seen becomes true when either property is present. Example: {IsEnabled: false,
// ScreenReaderEnabled: true} gives seen true and a result of true. A body that is not a{sv} gives
// false with seen false. A read error part-way returns false, but seen keeps whatever it was
// already set to.
bool StatusWatch::ReadEnabled(sd_bus_message* message, bool* seen) {
    bool enabled = false;
    *seen = false;
    if (bus_.message_enter_container(message, 'a', "{sv}") <= 0) {
        return false;
    }
    while (bus_.message_enter_container(message, 'e', "sv") > 0) {
        const char* name = nullptr;
        if (bus_.message_read(message, "s", &name) < 0) {
            return false;
        }
        // When the variant holds something other than a boolean, entering it fails and the whole
        // variant is skipped instead.
        if ((Is(name, "IsEnabled") || Is(name, "ScreenReaderEnabled")) &&
            bus_.message_enter_container(message, 'v', "b") > 0) {
            int value = 0;
            if (bus_.message_read(message, "b", &value) < 0) {
                return false;
            }
            bus_.message_exit_container(message);
            *seen = true;
            enabled = enabled || value != 0;
        } else if (bus_.message_skip(message, "v") < 0) {
            return false;
        }
        // Closes the dict entry. The variant was closed above, or skipped whole.
        bus_.message_exit_container(message);
    }
    bus_.message_exit_container(message);
    return enabled;
}

void StatusWatch::OnProperties(sd_bus_message* reply) {
    if (bus_.message_is_method_error(reply, nullptr)) {
        return;
    }
    bool seen = false;
    const bool on = ReadEnabled(reply, &seen);
    // Only an on state leads anywhere: when both properties are off, nothing is called.
    if (on) {
        CallWithoutStart(bus_, connection_, this, owner_.c_str(), kLauncherPath, kLauncher,
                         "GetAddress", &Callbacks::Address);
        pump_->Arm();
    }
}

void StatusWatch::OnChanged(sd_bus_message* signal) {
    // The signal body begins with the interface name, then an a{sv} of changed values.
    if (owner_.empty() || !Is(bus_.message_get_sender(signal), owner_.c_str())) {
        return;
    }
    const char* interface = nullptr;
    if (bus_.message_read(signal, "s", &interface) < 0 || !Is(interface, kStatus)) {
        return;
    }
    // Whichever way one property went, the other may still be on: the launcher is asked again.
    bool seen = false;
    // A signal that lists the properties only as invalidated leaves seen false, so nothing is
    // asked.
    ReadEnabled(signal, &seen);
    if (seen) {
        Refresh();
    }
}

void StatusWatch::OnAddress(sd_bus_message* reply) {
    const char* address = nullptr;
    // An empty address is ignored like an error.
    if (bus_.message_is_method_error(reply, nullptr) ||
        bus_.message_read(reply, "s", &address) < 0 || address == nullptr || address[0] == '\0') {
        return;
    }
    enabled_(address);
}

void StatusWatch::Lost() {
    // owner_ is cleared first, because nothing of this watch may be touched once gone_ has run.
    owner_.clear();
    gone_(); // may destroy this watch
}
