#include "app/CloseSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kCloseSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing else. The process id keeps a child forked before it has
// reset its handlers from waking the program through the inherited pipe.
volatile sig_atomic_t signalPipe = -1;
volatile sig_atomic_t signalOwner = 0;

extern "C" void NoteCloseSignal(int signal) {
    const int savedErrno = errno;
    if (signalPipe >= 0 && getpid() == signalOwner) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe already holds a signal: the close is coming either way.
        [[maybe_unused]] const ssize_t written = write(signalPipe, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

CloseSignals::CloseSignals(const std::function<void(int fd, std::function<void()> ready)>& watch,
                           std::function<void()> close)
    : close_(std::move(close)) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        pipe_[0] = pipe_[1] = -1;
        return; // the signals keep their default: the program ends at once, as before
    }
    signalOwner = getpid();
    signalPipe = pipe_[1];
    watch(pipe_[0], [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = NoteCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kCloseSignals) {
        // One ignored from the start stays ignored: nohup's SIGHUP, a background job's SIGINT.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

CloseSignals::~CloseSignals() {
    if (pipe_[0] < 0) {
        return;
    }
    // The handler, where installed, stays: it does nothing without the pipe, and a second
    // signal during the hand-over must not cut it short.
    signalPipe = -1;
    close(pipe_[0]);
    close(pipe_[1]);
}

void CloseSignals::Drain() {
    unsigned char number = 0;
    bool any = false;
    while (read(pipe_[0], &number, 1) == 1) {
        if (received_ == 0) {
            received_ = number;
        }
        any = true;
    }
    if (any && close_) {
        close_();
    }
}

void CloseSignals::EndAsReceived() {
    if (received_ == 0) {
        return;
    }
    std::signal(received_, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, received_);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(received_);
    _exit(128 + received_); // not reached unless the signal is ignored from outside
}
