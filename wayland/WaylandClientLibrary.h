#pragma once

#include <wayland-client-core.h>

#include <string>

// The Wayland client calls the program makes, resolved from libwayland-client at the first use
// rather than linked: only a pick on a Wayland desktop talks to the compositor, and every other
// start would pay for loading the library.
#define TINCTURO_WAYLAND_CALLS(X)                                                                  \
    X(display_connect, wl_display_connect)                                                         \
    X(display_disconnect, wl_display_disconnect)                                                   \
    X(display_roundtrip, wl_display_roundtrip)                                                     \
    X(display_dispatch, wl_display_dispatch)                                                       \
    X(proxy_marshal_flags, wl_proxy_marshal_flags)                                                 \
    X(proxy_add_listener, wl_proxy_add_listener)

struct WaylandClientLibrary {
#define TINCTURO_WAYLAND_MEMBER(member, function) decltype(&function) member = nullptr;
    TINCTURO_WAYLAND_CALLS(TINCTURO_WAYLAND_MEMBER)
#undef TINCTURO_WAYLAND_MEMBER
    // The core protocol's interfaces the program names.
    const wl_interface* registry_interface = nullptr;
    const wl_interface* seat_interface = nullptr;
};

// The library, loaded once; nullptr (with the reason in *failure) when it is not installed.
const WaylandClientLibrary* LoadWaylandClientLibrary(std::string* failure);
