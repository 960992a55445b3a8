/*
 * Holds text as the Wayland selection through a data-control manager and serves paste requests
 * until the selection is taken away. KeepThroughDataControl reads the registry to choose the ext
 * or wlr family and a seat. It creates a source offering several text types and sets it as that
 * seat's selection. It writes one status byte to reportFd: 'n' when the library or a usable
 * protocol and seat is missing, and 'k' once the selection is held; other failures end without a
 * report. It then dispatches events, answering OnSend, until OnCancelled or a connection error.
 */
#include "wayland/DataControlKeeper.h"

#include "wayland/DataControlProtocol.h"
#include "wayland/WaylandClientLibrary.h"

#include <wayland-client-protocol.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The types offered: what Wayland programs ask for text, and what XWayland's bridge asks.
constexpr const char* kTextTypes[] = {"text/plain;charset=utf-8", "text/plain", "UTF8_STRING",
                                      "STRING", "TEXT"};

struct Globals {
    std::string family; // the data control's name, without its parts' suffixes
    uint32_t manager = 0;
    uint32_t seat = 0;
};

void OnGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t) {
    // Called for each global the registry announces; data is the local Globals.
    auto& globals = *static_cast<Globals*>(data);
    // The standard name wins where a compositor offers both.
    if (std::strcmp(interface, "ext_data_control_manager_v1") == 0) {
        globals.family = "ext_data_control";
        globals.manager = name;
    } else if (std::strcmp(interface, "zwlr_data_control_manager_v1") == 0 &&
               globals.family != "ext_data_control") {
        globals.family = "zwlr_data_control";
        globals.manager = name;
    } else if (std::strcmp(interface, "wl_seat") == 0 && globals.seat == 0) {
        globals.seat = name;
    }
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

struct Serving {
    // This points at the caller's text, which outlives the dispatch loop.
    const std::string* text = nullptr;
    bool cancelled = false;
};

// Each paste: the text into the pasting program's pipe, which it reads at its own pace. The text
// is short, so it fits the pipe at once; a reader that never reads costs us nothing.
void OnSend(void* data, wl_proxy*, const char*, int32_t fd) {
    const std::string& text = *static_cast<Serving*>(data)->text;
    // The descriptor is made non-blocking, so a full pipe ends the write loop instead of stalling
    // the keeper.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A full pipe, a closed reader or a failed write stops writing; the descriptor is closed
        // either way.
        if (put <= 0) {
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    close(fd);
}

void OnCancelled(void* data, wl_proxy*) {
    // The compositor sends this when the source stops being the selection, such as when another
    // program sets one.
    static_cast<Serving*>(data)->cancelled = true;
}

void Report(int fd, char what) {
    // The result is ignored; the reader expects at most one status byte.
    [[maybe_unused]] const ssize_t written = write(fd, &what, 1);
}

wl_proxy* Bind(const WaylandClientLibrary& wl, wl_proxy* registry, uint32_t name,
               const wl_interface* interface) {
    // Binds at version 1, whatever version the compositor advertised.
    return wl.proxy_marshal_flags(registry, WL_REGISTRY_BIND, interface, 1, 0, name,
                                  interface->name, 1u, nullptr);
}

} // namespace

void KeepThroughDataControl(const std::string& text, int reportFd) {
    const WaylandClientLibrary* library = LoadWaylandClientLibrary(nullptr);
    if (library == nullptr) {
        Report(reportFd, 'n');
        return;
    }
    const WaylandClientLibrary& wl = *library;
    // A pasting program that closes its end early must not end the keeper.
    std::signal(SIGPIPE, SIG_IGN);
    wl_display* display = wl.display_connect(nullptr);
    if (display == nullptr) {
        return;
    }
    auto* registry =
        wl.proxy_marshal_flags(reinterpret_cast<wl_proxy*>(display), WL_DISPLAY_GET_REGISTRY,
                               wl.registry_interface, 1, 0, nullptr);
    Globals globals;
    // The listener is static because libwayland keeps a pointer to it for the proxy's lifetime.
    static const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemoved};
    wl.proxy_add_listener(
        registry,
        reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&kRegistryListener)),
        &globals);
    // This round trip delivers the announced globals into globals through OnGlobal.
    if (wl.display_roundtrip(display) < 0) {
        wl.display_disconnect(display);
        return;
    }
    const std::unique_ptr<DataControlProtocol> protocol =
        DataControlProtocol::ForFamily(globals.family, wl.seat_interface);
    // Both are needed, because the data device is obtained for a seat.
    if (!protocol || globals.seat == 0) {
        Report(reportFd, 'n');
        wl.display_disconnect(display);
        return;
    }
    wl_proxy* manager = Bind(wl, registry, globals.manager, &protocol->manager);
    wl_proxy* seat = Bind(wl, registry, globals.seat, wl.seat_interface);
    // The source gets its types before set_selection, since its offer must be complete when it
    // becomes the selection.
    wl_proxy* source = wl.proxy_marshal_flags(manager, DataControlProtocol::kCreateDataSource,
                                              &protocol->source, 1, 0, nullptr);
    // serving lives in this frame, which lasts until the dispatch loop ends.
    Serving serving{&text, false};
    static const DataControlProtocol::SourceListener kSourceListener = {OnSend, OnCancelled};
    wl.proxy_add_listener(source,
                          reinterpret_cast<void (**)(void)>(
                              const_cast<DataControlProtocol::SourceListener*>(&kSourceListener)),
                          &serving);
    for (const char* type : kTextTypes) {
        wl.proxy_marshal_flags(source, DataControlProtocol::kOffer, nullptr, 1, 0, type);
    }
    wl_proxy* device = wl.proxy_marshal_flags(manager, DataControlProtocol::kGetDataDevice,
                                              &protocol->device, 1, 0, nullptr, seat);
    wl.proxy_marshal_flags(device, DataControlProtocol::kSetSelection, nullptr, 1, 0, source);
    // Two round trips: the selection is set, and a refusal would have come back.
    if (wl.display_roundtrip(display) < 0 || wl.display_roundtrip(display) < 0 ||
        serving.cancelled) {
        wl.display_disconnect(display);
        return;
    }
    // 'k' is reported only after the round trips show that the selection is held.
    Report(reportFd, 'k');
    // Closing the report descriptor tells the reader that no more status follows.
    close(reportFd);
    // This loop blocks serving paste requests and ends on cancellation or a dispatch error.
    while (!serving.cancelled && wl.display_dispatch(display) >= 0) {
    }
    wl.display_disconnect(display);
}
