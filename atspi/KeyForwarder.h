#pragma once

#include "toolkit/TApplication.h"

#include <cstdint>
#include <deque>
#include <functional>

struct SdBusLibrary;
struct sd_bus;
struct sd_bus_message;

// Shows every key to the registry's device event controller before the window acts on it, so a
// screen reader hears typing and can take its own commands (NotifyListenersSync answers true:
// consumed, and the window never sees the press). The window never blocks on it: a press waits
// in a queue, in order, until the registry answers or kWaitUs passes; a registry that let one
// press time out is not waited for again until it answers in time once more.
class KeyForwarder : public TKeyGate {
  public:
    // Orca answers in 40 to 56 ms.
    static constexpr std::uint64_t kWaitUs = 250'000;

    KeyForwarder(const SdBusLibrary& bus, sd_bus* connection, std::function<void()> sent);
    ~KeyForwarder() override;

    bool Hold(TForm& form, const TKeyEvent& key) override;
    // The presses still held: handed to their windows at once (the connection is going).
    void Release();

  private:
    struct Pending {
        std::uint64_t cookie = 0;
        TForm* form = nullptr;
        TKeyEvent key;
        bool answered = false;
        bool consumed = false;
    };
    struct Callbacks;
    friend struct Callbacks;
    void Answered(sd_bus_message* reply);
    // Sends one key; the cookie of the call, 0 when it could not be sent.
    std::uint64_t Send(const TKeyEvent& key, bool wait);
    void DeliverAnswered();

    const SdBusLibrary& bus_;
    sd_bus* connection_;
    std::function<void()> sent_;
    std::deque<Pending> pending_;
    bool slow_ = false;
};
