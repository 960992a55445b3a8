#pragma once

#include <functional>
#include <optional>

class Backend;
struct SdBusLibrary;
struct sd_bus;

// Drives one sd-bus connection from the program's event loop: its descriptor is watched for
// what the connection waits on, a timer runs its deadlines (call time-outs), and each wake-up
// handles at most a batch of messages, so a client that floods the bus delays the window by one
// batch at a time, never more. Arm() again after queueing a message.
class BusPump {
  public:
    // `lost` runs from the event loop when the connection fails or closes.
    BusPump(Backend& backend, const SdBusLibrary& bus, sd_bus* connection,
            std::function<void()> lost);
    ~BusPump();
    BusPump(const BusPump&) = delete;
    BusPump& operator=(const BusPump&) = delete;

    void Arm();

    static constexpr int kBatch = 32;

  private:
    void Run();
    void StopTimer();

    Backend& backend_;
    const SdBusLibrary& bus_;
    sd_bus* connection_;
    std::function<void()> lost_;
    int fd_ = -1;
    std::optional<int> timer_;
    bool failed_ = false;
};
