#pragma once

struct SdBusLibrary;
struct sd_bus;
struct sd_bus_message;

#include <string>

class TControl;

// One method call being answered: what it asks of which object, and the reply or error that
// goes back. The reply is made at the first Reply(); an error replaces it.
class ServerCall {
  public:
    ServerCall(const SdBusLibrary& bus, sd_bus_message* message, TControl* control);
    ~ServerCall();
    ServerCall(const ServerCall&) = delete;
    ServerCall& operator=(const ServerCall&) = delete;

    const SdBusLibrary& bus;
    sd_bus_message* const message;
    TControl* const control;
    const std::string interface;
    const std::string member;

    bool Is(const char* name, const char* signature) const {
        return member == name && signature_ == signature;
    }
    // Whether the member exists, whatever its arguments: a wrong signature then gets InvalidArgs.
    bool Named(const char* name) const { return member == name; }
    sd_bus_message* Reply();
    void Fail(const char* error, const std::string& text);
    void InvalidArgs() { Fail("org.freedesktop.DBus.Error.InvalidArgs", "wrong arguments"); }
    // Sends what was made; with nothing made, an empty reply.
    void Send(sd_bus* connection);

  private:
    std::string signature_;
    sd_bus_message* reply_ = nullptr;
    std::string error_;
    std::string errorText_;
};
