#pragma once

#include <systemd/sd-bus.h>

#include <string>

// The few sd-bus calls the portal client makes, resolved from libsystemd at the first use rather
// than linked: loading libsystemd and the libraries it pulls in costs every start a few
// milliseconds, and most starts never talk to the bus.
struct SdBusLibrary {
    decltype(&sd_bus_open_user) open_user = nullptr;
    decltype(&sd_bus_close_unref) close_unref = nullptr;
    decltype(&sd_bus_get_fd) get_fd = nullptr;
    decltype(&sd_bus_get_events) get_events = nullptr;
    decltype(&sd_bus_get_timeout) get_timeout = nullptr;
    decltype(&sd_bus_process) process = nullptr;
    decltype(&sd_bus_get_unique_name) get_unique_name = nullptr;
    decltype(&sd_bus_add_filter) add_filter = nullptr;
    decltype(&sd_bus_send) send = nullptr;
    decltype(&sd_bus_message_new_method_call) message_new_method_call = nullptr;
    decltype(&sd_bus_message_appendv) message_appendv = nullptr;
    decltype(&sd_bus_message_unref) message_unref = nullptr;
    decltype(&sd_bus_message_get_type) message_get_type = nullptr;
    decltype(&sd_bus_message_get_reply_cookie) message_get_reply_cookie = nullptr;
    decltype(&sd_bus_message_is_signal) message_is_signal = nullptr;
    decltype(&sd_bus_message_is_method_error) message_is_method_error = nullptr;
    decltype(&sd_bus_message_get_error) message_get_error = nullptr;
    decltype(&sd_bus_message_get_path) message_get_path = nullptr;
    decltype(&sd_bus_message_get_sender) message_get_sender = nullptr;
    decltype(&sd_bus_message_get_signature) message_get_signature = nullptr;
    decltype(&sd_bus_message_peek_type) message_peek_type = nullptr;
    decltype(&sd_bus_message_read) message_read = nullptr;
    decltype(&sd_bus_message_enter_container) message_enter_container = nullptr;
    decltype(&sd_bus_message_exit_container) message_exit_container = nullptr;
    decltype(&sd_bus_message_skip) message_skip = nullptr;
};

// The library, loaded once; nullptr (with the reason in *failure) when it is not installed.
const SdBusLibrary* LoadSdBusLibrary(std::string* failure);
