/*
 * Opens libsystemd at run time and fills an SdBusLibrary with the address of each sd-bus function
 * it names, then hands out that one table for the rest of the run. Load does the work once, under
 * the function-local static in LoadSdBusLibrary. Its outcome, the table or the reason it failed,
 * is kept and given to every later caller, so a missing library costs a single dlopen and is never
 * retried.
 */
#include "portal/SdBusLibrary.h"

#include <dlfcn.h>

namespace {

// Casts dlsym's untyped address to the member's own function pointer type; a missing symbol leaves
// the member null and gives false.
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
    // RTLD_NOW binds the library's own references at once, so a broken install fails here and not
    // at some later call; RTLD_LOCAL keeps its symbols from serving libraries opened afterwards.
    void* handle = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.failure = why != nullptr ? why : "libsystemd.so.0 cannot be loaded";
        return loaded;
    }
    SdBusLibrary& c = loaded.calls;
    // The && chain stops at the first missing name and leaves the members after it null; the table
    // is then never returned, because ok stays false.
    const bool all =
        Resolve(handle, "sd_bus_open_user", c.open_user) &&
        Resolve(handle, "sd_bus_close_unref", c.close_unref) &&
        Resolve(handle, "sd_bus_get_fd", c.get_fd) &&
        Resolve(handle, "sd_bus_get_events", c.get_events) &&
        Resolve(handle, "sd_bus_get_timeout", c.get_timeout) &&
        Resolve(handle, "sd_bus_process", c.process) &&
        Resolve(handle, "sd_bus_get_unique_name", c.get_unique_name) &&
        Resolve(handle, "sd_bus_add_filter", c.add_filter) &&
        Resolve(handle, "sd_bus_send", c.send) &&
        Resolve(handle, "sd_bus_message_new_method_call", c.message_new_method_call) &&
        Resolve(handle, "sd_bus_message_appendv", c.message_appendv) &&
        Resolve(handle, "sd_bus_message_unref", c.message_unref) &&
        Resolve(handle, "sd_bus_message_get_type", c.message_get_type) &&
        Resolve(handle, "sd_bus_message_get_reply_cookie", c.message_get_reply_cookie) &&
        Resolve(handle, "sd_bus_message_is_signal", c.message_is_signal) &&
        Resolve(handle, "sd_bus_message_is_method_error", c.message_is_method_error) &&
        Resolve(handle, "sd_bus_message_get_error", c.message_get_error) &&
        Resolve(handle, "sd_bus_message_get_path", c.message_get_path) &&
        Resolve(handle, "sd_bus_message_get_sender", c.message_get_sender) &&
        Resolve(handle, "sd_bus_message_get_signature", c.message_get_signature) &&
        Resolve(handle, "sd_bus_message_peek_type", c.message_peek_type) &&
        Resolve(handle, "sd_bus_message_read", c.message_read) &&
        Resolve(handle, "sd_bus_message_enter_container", c.message_enter_container) &&
        Resolve(handle, "sd_bus_message_exit_container", c.message_exit_container) &&
        Resolve(handle, "sd_bus_message_skip", c.message_skip);
    if (!all) {
        loaded.failure = "libsystemd.so.0 lacks a D-Bus call this program needs";
        return loaded; // the handle stays open: cheap, and a second try would fail the same way
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const SdBusLibrary* LoadSdBusLibrary(std::string* failure) {
    // Initialised once, on the first call, and thread-safe by the language's rules for local
    // statics; the failure text is copied out on each failing call.
    static const LoadedLibrary loaded = Load();
    if (!loaded.ok) {
        if (failure != nullptr) {
            *failure = loaded.failure;
        }
        return nullptr;
    }
    // Points into the static, so it stays valid until the program exits.
    return &loaded.calls;
}
