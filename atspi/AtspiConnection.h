#pragma once

#include "atspi/AccessibleTree.h"
#include "atspi/BusPump.h"
#include "atspi/EventEmitter.h"
#include "atspi/KeyForwarder.h"
#include "atspi/ObjectServer.h"

#include <functional>
#include <memory>
#include <string>

class TApplication;
struct SdBusLibrary;
struct sd_bus;
struct sd_bus_message;

// Our private connection to the accessibility bus: the objects exported under one fallback
// handler, then Embed sent to the registry without waiting. Events and keys flow once the
// registry has answered; a registry that does not answer in kEmbedTimeoutUs, or a connection
// that fails, ends it (`lost`).
class AtspiConnection {
  public:
    static constexpr std::uint64_t kEmbedTimeoutUs = 10'000'000;

    AtspiConnection(TApplication& application, const SdBusLibrary& bus, std::function<void()> lost);
    ~AtspiConnection();
    AtspiConnection(const AtspiConnection&) = delete;
    AtspiConnection& operator=(const AtspiConnection&) = delete;

    // Connects to `address` and starts the embedding; false when the bus cannot be reached.
    bool Open(const std::string& address);
    bool Embedded() const { return embedded_; }

  private:
    struct Callbacks;
    friend struct Callbacks;
    void Hello(sd_bus_message* reply);
    void Embed(const std::string& uniqueName);
    void Embedded(sd_bus_message* reply);
    void Lost();

    TApplication& application_;
    const SdBusLibrary& bus_;
    std::function<void()> lost_;
    AccessibleTree tree_;
    ObjectServer server_;
    sd_bus* connection_ = nullptr;
    std::unique_ptr<BusPump> pump_;
    std::unique_ptr<EventEmitter> events_;
    std::unique_ptr<KeyForwarder> keys_;
    bool embedded_ = false;
};
