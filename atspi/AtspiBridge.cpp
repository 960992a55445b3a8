/*
 * Creates the accessibility status watch and connection lazily from MainWindowActivated, and tears
 * them down through zero-delay timers. After() keeps one timer slot per purpose. This lets
 * callbacks of StatusWatch and AtspiConnection ask for their own destruction, which then happens
 * later from the event loop.
 */
#include "atspi/AtspiBridge.h"

#include "dbus/SdBusLibrary.h"
#include "toolkit/TApplication.h"

AtspiBridge::AtspiBridge(TApplication& application, EnvironmentLookup environment)
    : application_(application), environment_(std::move(environment)) {}

// Timers are stopped first, because their actions touch connection_ and status_.
AtspiBridge::~AtspiBridge() {
    Backend& backend = application_.GetBackend();
    for (std::optional<int>* timer : {&statusTimer_, &dropTimer_}) {
        if (*timer) {
            backend.StopTimer(**timer);
        }
    }
    connection_.reset();
    status_.reset();
}

// While the slot holds a pending timer, a further call is ignored along with its action, so
// repeated requests collapse into one. The timer stops itself before acting, which leaves the slot
// free for the action to use again.
void AtspiBridge::After(std::optional<int>& timer, std::function<void()> action) {
    if (timer) {
        return;
    }
    Backend& backend = application_.GetBackend();
    timer = backend.StartTimer(0, [this, &timer, &backend, action = std::move(action)] {
        backend.StopTimer(*timer);
        timer.reset();
        action();
    });
}

void AtspiBridge::MainWindowActivated() {
    if (connection_ != nullptr) {
        return;
    }
    if (const std::optional<std::string> address = environment_("AT_SPI_BUS_ADDRESS");
        address && !address->empty()) {
        After(statusTimer_, [this, a = *address] { Connect(a); });
        return;
    }
    // With no address set, an existing status watch is asked to refresh instead of being rebuilt.
    if (status_ != nullptr) {
        status_->Refresh();
        return;
    }
    if (!LauncherSocketExists(environment_)) {
        return;
    }
    // Timers run after the loop has drawn what is pending: the first frame comes first.
    After(statusTimer_, [this] { WatchStatus(); });
}

void AtspiBridge::WatchStatus() {
    const SdBusLibrary* bus = LoadSdBusLibrary(nullptr);
    if (bus == nullptr || status_ != nullptr) {
        return;
    }
    status_ = std::make_unique<StatusWatch>(
        application_.GetBackend(), *bus, [this](const std::string& address) { Connect(address); },
        [this] { DropStatus(); });
    if (!status_->Start()) {
        status_.reset();
    }
}

void AtspiBridge::Connect(const std::string& address) {
    if (connection_ != nullptr) {
        return;
    }
    const SdBusLibrary* bus = LoadSdBusLibrary(nullptr);
    if (bus == nullptr) {
        return;
    }
    connection_ =
        std::make_unique<AtspiConnection>(application_, *bus, [this] { DropConnection(); });
    if (!connection_->Open(address)) {
        connection_.reset();
    }
}

void AtspiBridge::DropConnection() {
    After(dropTimer_, [this] { connection_.reset(); });
}

void AtspiBridge::DropStatus() {
    After(dropTimer_, [this] {
        connection_.reset();
        status_.reset();
    });
}
