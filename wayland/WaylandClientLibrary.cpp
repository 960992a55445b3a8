/*
 * Opens libwayland-client with dlopen at the first call and resolves each listed function, plus
 * two core interface objects, into one table. The table sits in a function-local static, so
 * loading happens once per process. Every later call returns the same table or the same failure.
 */
#include "wayland/WaylandClientLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Symbol> bool Resolve(void* handle, const char* name, Symbol& symbol) {
    symbol = reinterpret_cast<Symbol>(dlsym(handle, name));
    return symbol != nullptr;
}

struct LoadedLibrary {
    WaylandClientLibrary calls;
    std::string failure;
    bool ok = false;
};

LoadedLibrary Load() {
    LoadedLibrary loaded;
    void* handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.failure = why != nullptr ? why : "libwayland-client.so.0 cannot be loaded";
        return loaded;
    }
    WaylandClientLibrary& c = loaded.calls;
    bool all = Resolve(handle, "wl_registry_interface", c.registry_interface) &&
               Resolve(handle, "wl_seat_interface", c.seat_interface);
// Resolve runs before && all, so every call is still looked up after one fails; the failure
// message names none of them.
#define TINCTURO_WAYLAND_RESOLVE(member, function)                                                 \
    all = Resolve(handle, #function, c.member) && all;
    TINCTURO_WAYLAND_CALLS(TINCTURO_WAYLAND_RESOLVE)
#undef TINCTURO_WAYLAND_RESOLVE
    if (!all) {
        loaded.failure = "libwayland-client.so.0 lacks a call this program needs";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const WaylandClientLibrary* LoadWaylandClientLibrary(std::string* failure) {
    static const LoadedLibrary loaded = Load();
    if (!loaded.ok) {
        if (failure != nullptr) {
            *failure = loaded.failure;
        }
        return nullptr;
    }
    return &loaded.calls;
}
