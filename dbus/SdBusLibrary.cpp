/*
 * Opens libsystemd once and fills an SdBusLibrary by looking up every listed sd-bus function by
 * name. The outcome, success or the reason for failure, is kept for all later callers.
 */
#include "dbus/SdBusLibrary.h"

#include <dlfcn.h>

namespace {

template <typename Function> bool Resolve(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

struct LoadedLibrary {
    SdBusLibrary calls;
    std::string failure;
    bool ok = false;
};

LoadedLibrary Load() {
    LoadedLibrary loaded;
    // RTLD_NOW resolves the library's own references at load, so a broken install fails here
    // rather than partway through a call.
    void* handle = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.failure = why != nullptr ? why : "libsystemd.so.0 cannot be loaded";
        return loaded;
    }
    SdBusLibrary& c = loaded.calls;
    bool all = true;
// Resolve runs before the && so every call is looked up, even after one has failed.
#define TINCTURO_SD_BUS_RESOLVE(member, function) all = Resolve(handle, #function, c.member) && all;
    TINCTURO_SD_BUS_CALLS(TINCTURO_SD_BUS_RESOLVE)
#undef TINCTURO_SD_BUS_RESOLVE
    if (!all) {
        loaded.failure = "libsystemd.so.0 lacks a D-Bus call this program needs";
        return loaded; // the handle stays open: cheap, and a second try would fail the same way
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const SdBusLibrary* LoadSdBusLibrary(std::string* failure) {
    static const LoadedLibrary loaded = Load();
    if (!loaded.ok) {
        if (failure != nullptr) {
            *failure = loaded.failure;
        }
        return nullptr;
    }
    return &loaded.calls;
}
