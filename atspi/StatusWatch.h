#pragma once

#include "atspi/BusPump.h"

#include <functional>
#include <memory>
#include <string>

class Backend;
struct SdBusLibrary;
struct sd_bus;
struct sd_bus_message;

// The session bus's side: whether the accessibility bus launcher runs (never started by us),
// whether org.a11y.Status says a screen reader wants applications (IsEnabled or
// ScreenReaderEnabled), and its bus address when so. The properties are watched, so a reader
// started later still finds the program. Only the unique name that owns org.a11y.Bus is
// believed.
class StatusWatch {
  public:
    // `enabled` runs with the accessibility bus's address each time the properties turn on (and
    // on Refresh() while on); `gone` when the session bus or the launcher is lost.
    StatusWatch(Backend& backend, const SdBusLibrary& bus,
                std::function<void(const std::string& address)> enabled,
                std::function<void()> gone);
    ~StatusWatch();
    StatusWatch(const StatusWatch&) = delete;
    StatusWatch& operator=(const StatusWatch&) = delete;

    // Connects and asks; false when the session bus cannot be reached.
    bool Start();
    // Reads the properties again (a later activation while not connected).
    void Refresh();

  private:
    struct Callbacks;
    friend struct Callbacks;
    void OnOwner(sd_bus_message* reply);
    void OnProperties(sd_bus_message* reply);
    void OnChanged(sd_bus_message* signal);
    void OnOwnerChanged(sd_bus_message* signal);
    void OnAddress(sd_bus_message* reply);
    // Reads an a{sv} of properties; true when one of the two is true.
    bool ReadEnabled(sd_bus_message* message, bool* seen);
    void Lost();

    Backend& backend_;
    const SdBusLibrary& bus_;
    std::function<void(const std::string&)> enabled_;
    std::function<void()> gone_;
    sd_bus* connection_ = nullptr;
    std::unique_ptr<BusPump> pump_;
    // The launcher's unique name; empty until known.
    std::string owner_;
};
