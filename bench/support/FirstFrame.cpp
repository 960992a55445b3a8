/*
 * Launches a candidate program, takes the first window manager client that was not listed before
 * the launch as its window, and notes when that window is mapped. It then reads the window's
 * pixels until the chosen FrameRule sees a first frame. StartCandidate runs this loop with
 * ColorBoxShows or StabilityProbe as the probe. Every instant comes from MonotonicMs and is
 * reported relative to the child's own exec stamp. EndCandidate, called on the same
 * StartedCandidate, ends the program and waits for its window to leave the client list.
 */
#include "bench/support/FirstFrame.h"
#include "tests/e2e/support/ChildProcess.h"

#include "bench/support/Clock.h"
#include "bench/support/ProcStats.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <poll.h>
#include <string_view>

namespace {

// Keeps the low 24 bits (red, green, blue), dropping any padding byte of 32-bit pixels.
constexpr unsigned long kRgbMask = 0xFFFFFF;

// The probe of ColourBoxDrawn: one 5x7 read covers both pixels.
bool ColorBoxShows(Display* display, Window window) {
    // Image pixel (0,0) is client pixel (16,24) and image pixel (4,6) is client pixel (20,30).
    XImage* image = XGetImage(display, window, 16, 24, 5, 7, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false; // not viewable yet
    }
    const bool drawn = (XGetPixel(image, 0, 0) & kRgbMask) == 0x000000 &&
                       (XGetPixel(image, 4, 6) & kRgbMask) == 0xFFFFFF;
    XDestroyImage(image);
    return drawn;
}

// StableContent's state between polls.
class StabilityProbe {
  public:
    // True once the frame is known; *frameAtMs is then the first poll that showed it.
    bool Poll(Display* display, Window window, double* frameAtMs) {
        // An unmapped or unviewable window is not yet drawn; the run of matching polls is left as
        // it was.
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable) {
            return false;
        }
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        // Taken right after the read, so firstSeenMs_ marks when this content was seen.
        const double now = MonotonicMs();
        if (image == nullptr) {
            return false;
        }
        const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) *
                                  static_cast<std::size_t>(image->height);
        // The hash spans bytes_per_line times height, row padding included; a different size never
        // counts as a match, even when the hashes are equal.
        const std::string_view data(image->data, bytes);
        const std::size_t hash = std::hash<std::string_view>{}(data);
        const bool flat = IsFlat(image);
        const bool sameSize = attributes.width == width_ && attributes.height == height_;
        XDestroyImage(image);
        // A flat image (the bare background) resets the run, so the next non-flat poll starts a
        // new one.
        if (flat) {
            repeats_ = -1;
            return false;
        }
        // repeats_ counts the polls after the first that matched it; for example, content A read
        // at 10, 11 and 12 ms gives repeats 0, 1, 2 and a frame at 10 ms.
        if (repeats_ >= 0 && sameSize && hash == hash_) {
            ++repeats_;
        } else {
            hash_ = hash;
            width_ = attributes.width;
            height_ = attributes.height;
            firstSeenMs_ = now;
            repeats_ = 0;
        }
        if (repeats_ >= 2) {
            *frameAtMs = firstSeenMs_;
            return true;
        }
        return false;
    }

  private:
    // For 32 bits per pixel it reads words straight from the rows; other depths compare whole
    // XGetPixel values, unmasked.
    static bool IsFlat(XImage* image) {
        if (image->bits_per_pixel == 32) {
            // The usual 24-bit screen: compare whole words, the unused top byte masked off.
            std::uint32_t first = 0;
            // The reference is the first pixel of row 0.
            std::memcpy(&first, image->data, sizeof first);
            for (int y = 0; y < image->height; ++y) {
                const char* row =
                    image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line;
                for (int x = 0; x < image->width; ++x) {
                    std::uint32_t pixel = 0;
                    std::memcpy(&pixel, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof pixel);
                    if (((pixel ^ first) & kRgbMask) != 0) {
                        return false;
                    }
                }
            }
            return true;
        }
        const unsigned long first = XGetPixel(image, 0, 0);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                if (XGetPixel(image, x, y) != first) {
                    return false;
                }
            }
        }
        return true;
    }

    std::size_t hash_ = 0;
    int width_ = 0;
    int height_ = 0;
    double firstSeenMs_ = 0;
    // -1 means no non-flat content has been seen since the start or the last flat image.
    int repeats_ = -1;
};

// Waits for the connection to have events, at most ms.
void WaitForEvents(Display* display, int ms) {
    // Events already in Xlib's queue would not make the socket readable, so it returns at once.
    if (XPending(display) > 0) {
        return;
    }
    pollfd wait{ConnectionNumber(display), POLLIN, 0};
    // Wakes on incoming data or after ms; the caller drains the queue itself.
    poll(&wait, 1, ms);
}

// What the programs wrote, to go with a failure.
std::string OutputOf(const BenchDesktop& desktop) {
    // An empty log adds nothing to the failure text.
    const std::string tail = desktop.ProgramLogTail(1500);
    return tail.empty() ? std::string() : "; the programs' output ends:\n" + tail;
}

} // namespace

StartedCandidate StartCandidate(BenchDesktop& desktop, const std::vector<std::string>& argv,
                                FrameRule rule, int timeoutMs) {
    Display* display = desktop.XDisplay();
    StartedCandidate started;
    // Discarding the queue means later PropertyNotify and MapNotify events belong to this launch.
    XSync(display, True); // events of earlier candidates are of no interest
    // The clients before the launch; the first client found that is not among them is taken as the
    // candidate's window.
    const std::vector<Window> before = desktop.ManagedClients();
    started.process = LaunchProgram(argv, desktop.DisplayName(), desktop.ProgramLog());
    if (!started.process.failure.empty()) {
        started.failure = started.process.failure;
        return started;
    }
    const double execMs = started.process.execMs;
    // The deadline counts from the child's exec stamp, so time spent inside LaunchProgram counts
    // against it.
    const double deadline = execMs + timeoutMs;
    double mappedAt = 0;
    double frameAt = 0;
    StabilityProbe stability;
    // Ends the process, clears pid so nothing ends it twice, appends the programs' output, and
    // returns a copy of started.
    const auto fail = [&](const std::string& why) {
        EndProgram(started.process.pid);
        started.process.pid = -1;
        started.failure = why + OutputOf(desktop);
        return started;
    };
    // frameAt and mappedAt use 0 for not yet seen.
    while (frameAt == 0) {
        if (MonotonicMs() > deadline) {
            // The message names the last stage not reached.
            return fail(started.window == 0 ? "no window was managed in time"
                        : mappedAt == 0     ? "its window was not mapped in time"
                                            : "its first frame did not come in time");
        }
        // A program that ended on its own is not ended again; pid -1 marks that.
        if (ChildReaped(started.process.pid)) {
            started.process.pid = -1;
            started.failure = "it ended before its first frame" + OutputOf(desktop);
            return started;
        }
        bool listChanged = false;
        // Drains every queued event each round; only the client list change and the first
        // MapNotify matter.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == PropertyNotify && event.xproperty.atom == desktop.ClientListAtom()) {
                listChanged = true;
            } else if (event.type == MapNotify && event.xmap.window == started.window &&
                       mappedAt == 0) {
                mappedAt = MonotonicMs();
            }
        }
        // The client list is read again only after a PropertyNotify for it, and only until a
        // window is found.
        if (started.window == 0 && listChanged) {
            for (const Window client : desktop.ManagedClients()) {
                if (std::find(before.begin(), before.end(), client) == before.end()) {
                    started.window = client;
                    // StructureNotifyMask is what delivers this window's MapNotify.
                    XSelectInput(display, client, StructureNotifyMask);
                    // It may have been mapped before it was watched.
                    XWindowAttributes attributes{};
                    if (XGetWindowAttributes(display, client, &attributes) &&
                        attributes.map_state != IsUnmapped) {
                        mappedAt = MonotonicMs();
                    }
                    // Only the first new client is taken.
                    break;
                }
            }
        }
        // Until the window is mapped it waits up to 1 ms on the connection instead of reading
        // pixels.
        if (mappedAt == 0) {
            WaitForEvents(display, 1);
            continue;
        }
        switch (rule) {
        case FrameRule::ColorBoxDrawn:
            if (ColorBoxShows(display, started.window)) {
                frameAt = MonotonicMs();
            }
            break;
        case FrameRule::StableContent:
            // Poll writes frameAt only when it returns true, and frameAt is what ends the loop.
            stability.Poll(display, started.window, &frameAt);
            break;
        }
        if (frameAt == 0) {
            // About one pixel read per millisecond.
            SleepMs(1);
        }
    }
    // Read after the frame is seen, so the CPU time covers the start-up up to that moment; when
    // the reading fails the field stays 0.
    if (const auto usage = ReadProcessUsage(started.process.pid)) {
        started.cpuToFirstFrameMs = usage->scheduledCpuMs;
    }
    started.mappedMs = mappedAt - execMs;
    started.firstFrameMs = frameAt - execMs;
    started.firstFrameAtMs = frameAt;
    return started;
}

void EndCandidate(BenchDesktop& desktop, StartedCandidate& candidate) {
    EndProgram(candidate.process.pid);
    candidate.process.pid = -1;
    // A candidate without a window has nothing to wait for.
    if (candidate.window == 0) {
        return;
    }
    // After 3 s it gives up quietly, polling the client list every 2 ms until then.
    const double deadline = MonotonicMs() + 3000;
    while (MonotonicMs() < deadline) {
        const auto clients = desktop.ManagedClients();
        if (std::find(clients.begin(), clients.end(), candidate.window) == clients.end()) {
            break;
        }
        SleepMs(2);
    }
    candidate.window = 0;
}

std::optional<unsigned long> ReadWindowPixel(Display* display, Window window, int x, int y) {
    // A null image, as while the window is not viewable, gives nullopt.
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return std::nullopt;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0) & kRgbMask;
    XDestroyImage(image);
    return pixel;
}
