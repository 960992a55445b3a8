#pragma once

#include <functional>

// SIGINT (Ctrl+C in the launching terminal), SIGTERM and SIGHUP (the terminal closed) end the
// program as a close does: a code copied from a field is still handed on before it exits. The
// handler only writes the signal's number into a pipe; `close` runs from the event loop, which
// watches the pipe's reading end through `watch`.
class CloseSignals {
  public:
    // `watch(fd, ready)` must call `ready` whenever `fd` has something to read.
    CloseSignals(const std::function<void(int fd, std::function<void()> ready)>& watch,
                 std::function<void()> close);
    ~CloseSignals();
    CloseSignals(const CloseSignals&) = delete;
    CloseSignals& operator=(const CloseSignals&) = delete;

    // The first such signal received, or 0.
    int Received() const { return received_; }
    // Ends the process as the signal would have without us, so that the shell that started it
    // sees the usual status; returns only when no signal was received.
    void EndAsReceived();

  private:
    void Drain();

    int pipe_[2] = {-1, -1};
    int received_ = 0;
    std::function<void()> close_;
};
