/*
 * Lists each sd-bus call the program makes once, as a pair of a member name and a libsystemd
 * function, and builds a table of function pointers from that list. The list is expanded twice:
 * here to declare one pointer member per call, and in the loader to look each function up by its
 * symbol name and store it in that member. Adding a line to the list therefore adds both the
 * member and its lookup. Callers write lib.member(...) where they would otherwise call the sd-bus
 * function directly.
 */
#pragma once

#include <systemd/sd-bus.h>

#include <string>

// The sd-bus calls the program makes, resolved from libsystemd at the first use rather than
// linked: loading libsystemd and the libraries it pulls in costs every start a few milliseconds,
// and most starts never talk to a bus. The portal's pick and the screen-reader bridge share it.
#define TINCTURO_SD_BUS_CALLS(X)                                                                   \
    X(open_user, sd_bus_open_user)                                                                 \
    X(bus_new, sd_bus_new)                                                                         \
    X(set_address, sd_bus_set_address)                                                             \
    X(set_bus_client, sd_bus_set_bus_client)                                                       \
    X(start, sd_bus_start)                                                                         \
    X(close_unref, sd_bus_close_unref)                                                             \
    X(get_fd, sd_bus_get_fd)                                                                       \
    X(get_events, sd_bus_get_events)                                                               \
    X(get_timeout, sd_bus_get_timeout)                                                             \
    X(process, sd_bus_process)                                                                     \
    X(flush, sd_bus_flush)                                                                         \
    X(get_unique_name, sd_bus_get_unique_name)                                                     \
    X(add_match_async, sd_bus_add_match_async)                                                     \
    X(add_filter, sd_bus_add_filter)                                                               \
    X(add_fallback, sd_bus_add_fallback)                                                           \
    X(call_method_async, sd_bus_call_method_async)                                                 \
    X(call_async, sd_bus_call_async)                                                               \
    X(send, sd_bus_send)                                                                           \
    X(slot_unref, sd_bus_slot_unref)                                                               \
    X(message_new_method_call, sd_bus_message_new_method_call)                                     \
    X(message_new_method_return, sd_bus_message_new_method_return)                                 \
    X(message_new_method_error, sd_bus_message_new_method_errorf)                                  \
    X(message_new_signal, sd_bus_message_new_signal)                                               \
    X(message_unref, sd_bus_message_unref)                                                         \
    X(message_set_auto_start, sd_bus_message_set_auto_start)                                       \
    X(message_set_expect_reply, sd_bus_message_set_expect_reply)                                   \
    X(message_get_destination, sd_bus_message_get_destination)                                     \
    X(message_get_cookie, sd_bus_message_get_cookie)                                               \
    X(message_get_reply_cookie, sd_bus_message_get_reply_cookie)                                   \
    X(message_get_type, sd_bus_message_get_type)                                                   \
    X(message_is_method_call, sd_bus_message_is_method_call)                                       \
    X(message_is_signal, sd_bus_message_is_signal)                                                 \
    X(message_is_method_error, sd_bus_message_is_method_error)                                     \
    X(message_get_error, sd_bus_message_get_error)                                                 \
    X(message_get_path, sd_bus_message_get_path)                                                   \
    X(message_get_interface, sd_bus_message_get_interface)                                         \
    X(message_get_member, sd_bus_message_get_member)                                               \
    X(message_get_sender, sd_bus_message_get_sender)                                               \
    X(message_get_signature, sd_bus_message_get_signature)                                         \
    X(message_peek_type, sd_bus_message_peek_type)                                                 \
    X(message_read, sd_bus_message_read)                                                           \
    X(message_read_basic, sd_bus_message_read_basic)                                               \
    X(message_append, sd_bus_message_append)                                                       \
    X(message_append_basic, sd_bus_message_append_basic)                                           \
    X(message_appendv, sd_bus_message_appendv)                                                     \
    X(message_open_container, sd_bus_message_open_container)                                       \
    X(message_close_container, sd_bus_message_close_container)                                     \
    X(message_enter_container, sd_bus_message_enter_container)                                     \
    X(message_exit_container, sd_bus_message_exit_container)                                       \
    X(message_skip, sd_bus_message_skip)

// Every member starts as nullptr and is set by the loader. A table handed out by LoadSdBusLibrary
// has all of them set, because any failed lookup makes that function return nullptr instead. The
// table holds plain pointers and no library handle.
struct SdBusLibrary {
// decltype(&function) gives each member the exact pointer type of the function declared in
// sd-bus.h, so calls through it are type-checked as direct calls would be. Naming the function
// inside decltype is unevaluated, so it adds no link-time reference to libsystemd. The
// message_new_method_error member takes both its type and its symbol from
// sd_bus_message_new_method_errorf, so it takes a printf-style format and arguments.
#define TINCTURO_SD_BUS_MEMBER(member, function) decltype(&function) member = nullptr;
    // One member per line of TINCTURO_SD_BUS_CALLS, in list order; the helper macro is undefined
    // right after, so its name does not reach files that include this header.
    TINCTURO_SD_BUS_CALLS(TINCTURO_SD_BUS_MEMBER)
#undef TINCTURO_SD_BUS_MEMBER
};

// The library, loaded once; nullptr (with the reason in *failure) when it is not installed.
const SdBusLibrary* LoadSdBusLibrary(std::string* failure);
