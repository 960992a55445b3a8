/*
 * Runs one desktop-portal colour pick at a time on the program's event loop. Start creates the
 * pick, the backend's descriptor watch and timer call Step, and Rearm re-registers both after each
 * step that has not finished. When the pick ends, its watches are dropped, the pick is destroyed
 * and `done` runs once through Dispatch.
 */
#include "app/PortalPicker.h"

#include "desktop/x11display/XWaylandDetection.h"
#include "toolkit/TApplication.h"

#include <poll.h>

PortalPicker::PortalPicker(Backend& backend, XDisplay* display,
                           std::function<unsigned long()> parentWindow)
    : backend_(backend), display_(display), parentWindow_(std::move(parentWindow)) {}

PortalPicker::~PortalPicker() {
    StopWatching();
}

bool PortalPicker::Needed() {
    // The XWayland check is made on the first call only and then cached.
    if (!xwayland_) {
        xwayland_ = IsXWaylandServer(display_);
    }
    return *xwayland_;
}

void PortalPicker::Start(std::function<void(const PickResult&)> done) {
    // While a pick runs, a new Start is ignored, along with its `done`.
    if (pick_) {
        return;
    }
    done_ = std::move(done);
    pick_ = std::make_unique<PortalColorPick>();
    const unsigned long parent = parentWindow_ ? parentWindow_() : 0;
    if (!pick_->Start(parent != 0 ? PortalParentHandle(parent) : std::string())) {
        Step(); // over already: report it
        return;
    }
    Rearm();
}

void PortalPicker::Step() {
    if (!pick_) {
        return;
    }
    if (!pick_->Step()) {
        Rearm();
        return;
    }
    StopWatching();
    const PickResult result = pick_->Result();
    pick_.reset();
    // The pick and the callback are cleared before `done` runs, so it can start a new pick.
    auto done = std::move(done_);
    done_ = nullptr;
    if (done) {
        Dispatch([&] { done(result); });
    }
}

void PortalPicker::Rearm() {
    const int fd = pick_->FileDescriptor();
    if (fd != watchedFd_ && watchedFd_ >= 0) {
        backend_.UnwatchDescriptor(watchedFd_);
    }
    watchedFd_ = fd;
    if (fd >= 0) {
        backend_.WatchDescriptor(fd, (pick_->PollEvents() & POLLOUT) != 0, [this] { Step(); });
    }
    if (timer_) {
        backend_.StopTimer(*timer_);
    }
    timer_.reset();
    const int timeoutMs = pick_->TimeoutMs();
    if (timeoutMs >= 0) {
        timer_ = backend_.StartTimer(timeoutMs, [this] { Step(); });
    }
}

void PortalPicker::StopWatching() {
    if (watchedFd_ >= 0) {
        backend_.UnwatchDescriptor(watchedFd_);
    }
    watchedFd_ = -1;
    if (timer_) {
        backend_.StopTimer(*timer_);
    }
    timer_.reset();
}
