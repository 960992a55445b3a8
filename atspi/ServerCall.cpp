/*
 * Wraps one incoming method call. Its interface, member and signature are read once, with null
 * taken as empty. Reply() builds the method return lazily, and Send() sends an error recorded by
 * Fail() in its place.
 */
#include "atspi/ServerCall.h"
#include "dbus/SdBusLibrary.h"

namespace {

std::string OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

} // namespace

ServerCall::ServerCall(const SdBusLibrary& library, sd_bus_message* call, TControl* target)
    : bus(library), message(call), control(target),
      interface(OrEmpty(library.message_get_interface(call))),
      member(OrEmpty(library.message_get_member(call))),
      signature_(OrEmpty(library.message_get_signature(call, 1))) {}

ServerCall::~ServerCall() {
    if (reply_ != nullptr) {
        bus.message_unref(reply_);
    }
}

// If making the reply fails, reply_ stays null, a later call tries again, and Send then sends
// nothing.
sd_bus_message* ServerCall::Reply() {
    if (reply_ == nullptr) {
        bus.message_new_method_return(message, &reply_);
    }
    return reply_;
}

void ServerCall::Fail(const char* error, const std::string& text) {
    error_ = error;
    errorText_ = text;
}

void ServerCall::Send(sd_bus* connection) {
    sd_bus_message* out = nullptr;
    if (!error_.empty()) {
        // The text goes through "%s", so a percent sign in it is never read as a format.
        if (bus.message_new_method_error(message, &out, error_.c_str(), "%s", errorText_.c_str()) <
            0) {
            return;
        }
        bus.send(connection, out, nullptr);
        bus.message_unref(out);
        return;
    }
    if (Reply() != nullptr) {
        bus.send(connection, reply_, nullptr);
    }
}
