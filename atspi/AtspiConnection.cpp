/*
 * Runs one private sd-bus connection to the accessibility bus. Open sets the connection up, routes
 * every call under /org/a11y/atspi to the ObjectServer and sends GetId. Hello takes the unique
 * name from that reply, and Embed sends it to the registry. Embedded stores the desktop reference
 * and only then installs the event emitter and key forwarder. BusPump drives all traffic and is
 * armed again after each queued message, while Lost undoes the installs and hands the end to the
 * owner's callback.
 */
#include "atspi/AtspiConnection.h"

#include "dbus/SdBusLibrary.h"
#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"

namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kObjectsPrefix = "/org/a11y/atspi";

} // namespace

struct AtspiConnection::Callbacks {
    // Handles a call to any of our objects, then rearms the pump so the reply just queued gets
    // sent.
    static int Call(sd_bus_message* call, void* self, sd_bus_error*) {
        auto* connection = static_cast<AtspiConnection*>(self);
        const int handled = connection->server_.Handle(call);
        connection->pump_->Arm();
        return handled;
    }
    static int Hello(sd_bus_message* reply, void* self, sd_bus_error*) {
        static_cast<AtspiConnection*>(self)->Hello(reply);
        return 0;
    }
    static int Embedded(sd_bus_message* reply, void* self, sd_bus_error*) {
        static_cast<AtspiConnection*>(self)->Embedded(reply);
        return 0;
    }
};

AtspiConnection::AtspiConnection(TApplication& application, const SdBusLibrary& bus,
                                 std::function<void()> lost)
    : application_(application), bus_(bus), lost_(std::move(lost)), tree_(application),
      server_(bus, application, tree_) {}

// The observer and key gate are cleared only if they still point at our objects. The pump then
// goes before the bus connection it watches.
AtspiConnection::~AtspiConnection() {
    if (Accessibility::Observer() == events_.get()) {
        Accessibility::SetObserver(nullptr);
    }
    if (application_.KeyGate == keys_.get()) {
        application_.KeyGate = nullptr;
    }
    if (keys_) {
        keys_->Release();
    }
    pump_.reset();
    if (connection_ != nullptr) {
        bus_.close_unref(connection_);
    }
}

// On a failure after bus_new, connection_ stays set and the destructor closes it; the owner resets
// this object when Open returns false.
bool AtspiConnection::Open(const std::string& address) {
    if (bus_.bus_new(&connection_) < 0) {
        connection_ = nullptr;
        return false;
    }
    if (bus_.set_address(connection_, address.c_str()) < 0 ||
        bus_.set_bus_client(connection_, 1) < 0 || bus_.start(connection_) < 0 ||
        bus_.add_fallback(connection_, nullptr, kObjectsPrefix, &Callbacks::Call, this) < 0) {
        return false;
    }
    pump_ =
        std::make_unique<BusPump>(application_.GetBackend(), bus_, connection_, [this] { Lost(); });
    // Our unique name is in the reply's destination: asking for it directly would wait for
    // the bus's greeting, and the bus may hang.
    sd_bus_message* call = nullptr;
    if (bus_.message_new_method_call(connection_, &call, "org.freedesktop.DBus",
                                     "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetId") < 0 ||
        bus_.call_async(connection_, nullptr, call, &Callbacks::Hello, this, kEmbedTimeoutUs) < 0) {
        if (call != nullptr) {
            bus_.message_unref(call);
        }
        return false;
    }
    bus_.message_unref(call);
    pump_->Arm();
    return true;
}

void AtspiConnection::Hello(sd_bus_message* reply) {
    const char* unique = bus_.message_get_destination(reply);
    if (bus_.message_is_method_error(reply, nullptr) || unique == nullptr) {
        Lost();
        return;
    }
    Embed(unique);
}

void AtspiConnection::Embed(const std::string& uniqueName) {
    // Attach comes before Embed is sent, so the server holds the connection and unique name before
    // the registry learns of our objects.
    server_.Attach(connection_, uniqueName);
    sd_bus_message* call = nullptr;
    if (bus_.message_new_method_call(connection_, &call, kRegistry, AccessibleTree::kRootPath,
                                     "org.a11y.atspi.Socket", "Embed") < 0) {
        Lost();
        return;
    }
    // The argument is our root, given as (unique name, path).
    bus_.message_append(call, "(so)", uniqueName.c_str(), AccessibleTree::kRootPath);
    const int r =
        bus_.call_async(connection_, nullptr, call, &Callbacks::Embedded, this, kEmbedTimeoutUs);
    bus_.message_unref(call);
    if (r < 0) {
        Lost();
        return;
    }
    pump_->Arm();
}

void AtspiConnection::Embedded(sd_bus_message* reply) {
    const char* name = nullptr;
    const char* path = nullptr;
    if (bus_.message_is_method_error(reply, nullptr) ||
        bus_.message_read(reply, "(so)", &name, &path) < 0) {
        Lost();
        return;
    }
    // The reply names the desktop's object; no events or keys are sent before this point.
    server_.SetDesktop(name, path);
    embedded_ = true;
    // Both only queue messages; their callback arms the pump so that the queued message goes out.
    events_ = std::make_unique<EventEmitter>(bus_, connection_, tree_, [this] { pump_->Arm(); });
    keys_ = std::make_unique<KeyForwarder>(bus_, connection_, [this] { pump_->Arm(); });
    Accessibility::SetObserver(events_.get());
    application_.KeyGate = keys_.get();
    // A reader follows the focus from window:activate on; the window that has it already is
    // announced as if it had just got it.
    for (const auto& form : application_.Forms()) {
        if (form->HasWindowFocus() && AccessibleTree::Exposed(*form)) {
            events_->WindowActivated(*form, true);
            events_->StateChanged(*form, asActive, true);
            if (TWinControl* focused = form->ActiveControl()) {
                events_->StateChanged(*focused, asFocused, true);
            }
        }
    }
}

// The observer and key gate are cleared before `lost` runs, so no event or key reaches a
// connection that is being dropped.
void AtspiConnection::Lost() {
    embedded_ = false;
    if (Accessibility::Observer() == events_.get()) {
        Accessibility::SetObserver(nullptr);
    }
    if (application_.KeyGate == keys_.get()) {
        application_.KeyGate = nullptr;
    }
    lost_(); // may destroy this connection
}
