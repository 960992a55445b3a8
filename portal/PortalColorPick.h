#pragma once

#include "services/PickResult.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

struct sd_bus;
struct sd_bus_message;
struct SdBusLibrary;

struct PortalPickTimeouts {
    // Until the portal has taken the request (the call's reply): a bus or portal that does not
    // answer must not leave the pick hanging.
    std::chrono::milliseconds answer{10000};
    // The pick itself, from the moment the portal took the request: the user's time in the
    // desktop's own picker.
    std::chrono::milliseconds pick{300000};
};

// One colour pick through the desktop portal (org.freedesktop.portal.Screenshot.PickColor on the
// session bus), driven from any event loop: Start(), then watch FileDescriptor() for
// PollEvents() and call Step() when it is ready or when TimeoutMs() has passed, until Step()
// returns true; Result() then holds the outcome. Nothing blocks. The bus is connected in Start(),
// so a program that never picks this way never touches it.
//
// Any client on the bus can send us signals, and replies naming our calls' serials, so only the
// bus and the portal are believed: the bus starts the portal if it is not running, the unique
// name that owns the portal's name is asked for (GetNameOwner), the request goes to that name,
// and each answer counts only from whom its call went to (a reply from anyone else is ignored,
// and the true one still awaited). A Response counts only when that name sent it, on our
// request's path, whose token is random. Should that name leave the bus, the pick fails at once.
class PortalColorPick {
  public:
    explicit PortalColorPick(PortalPickTimeouts timeouts = {});
    ~PortalColorPick();
    PortalColorPick(const PortalColorPick&) = delete;
    PortalColorPick& operator=(const PortalColorPick&) = delete;

    // Connects and sends the request; parentWindow is the portal's parent handle ("x11:1a00003")
    // or empty. False when the pick is already over (a failure, in Result()). Call once.
    bool Start(const std::string& parentWindow);

    // The connection's descriptor while the pick runs, else -1.
    int FileDescriptor() const;
    // poll() events to wait for on FileDescriptor() (POLLIN, and POLLOUT while output waits).
    short PollEvents() const;
    // Milliseconds until Step() must run even if nothing arrives (0: at once); -1 when over.
    int TimeoutMs() const;
    // Handles whatever the bus sent and checks the time limits; true once the pick is over.
    bool Step();

    bool Finished() const { return finished_; }
    const PickResult& Result() const { return result_; }

  private:
    // The bus's callback, defined with sd-bus's own types in the source file.
    struct Callbacks;
    friend struct Callbacks;
    // The calls whose answers the pick waits for.
    enum class Call { Subscribe, Start, Owner, Pick };
    struct PendingCall {
        std::uint64_t cookie;
        Call call;
    };
    // Every message the bus delivers: 1 when it is dealt with.
    int OnMessage(sd_bus_message* message);
    // A method return or error: counts only from whom the call went to.
    void OnAnswer(sd_bus_message* answer);
    void OnSubscribed(sd_bus_message* reply);
    void OnStarted(sd_bus_message* reply);
    void OnOwner(sd_bus_message* reply);
    void OnReply(sd_bus_message* reply);
    void OnResponse(sd_bus_message* signal);
    void OnOwnerChanged(sd_bus_message* signal);
    // Sends a call whose answer is awaited; sd-bus's return value.
    int SendCall(Call call, const char* destination, const char* path, const char* interface,
                 const char* member, const char* types, ...);
    // A call to the bus itself with one string argument.
    int CallBus(Call call, const char* member, const char* argument);
    int Subscribe(const std::string& match);
    int SubscribeResponse(const std::string& path);
    // When the pick gives up: the answer's limit before the portal has answered, then the pick's.
    std::uint64_t DueUs() const;
    // Handles at most `most` messages; true when none is left waiting (or the pick is over).
    bool Process(int most);
    bool FromBus(sd_bus_message* message) const;
    bool FromPortal(sd_bus_message* message) const;
    void Finish(PickOutcome outcome, TColor color, std::string message);
    void Close();

    PortalPickTimeouts timeouts_;
    const SdBusLibrary* bus_library_ = nullptr;
    sd_bus* bus_ = nullptr;
    // The portal's unique name on the bus, once the bus has told it.
    std::string owner_;
    // The request's path as the portal documents it, and the handle the portal gave.
    std::string requestPath_;
    std::string handle_;
    std::string parent_;
    std::vector<PendingCall> pending_;
    std::uint64_t started_us_ = 0;
    // When the portal took the request: the pick's own limit counts from there.
    std::uint64_t taken_us_ = 0;
    bool more_pending_ = false;
    PickResult result_;
    bool finished_ = false;
};

// Starts a pick and waits for its end, polling the bus: for callers without an event loop.
PickResult PickColorThroughPortal(const std::string& parentWindow,
                                  PortalPickTimeouts timeouts = {});

// The portal's parent-window handle of an X window: "x11:" and the id in hex.
std::string PortalParentHandle(unsigned long xWindow);

// A handle_token no other client can guess: "tincturo_" and 128 random bits in hex.
std::string NewPortalToken();
