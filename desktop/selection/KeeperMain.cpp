// tincturo-keeper: the background owner of a copied text on CLIPBOARD, once the program that
// copied it has ended (desktop/selection/ClipboardKeeping.cpp starts it). A program of its own,
// linked with libxcb and the C library only, so that the process that may wait for days maps
// little: a forked copy of the program kept every page the program had touched.
//
// It starts detached (a session of its own, standard streams on /dev/null, the root folder, the
// default signal actions), its display in DISPLAY, with two descriptors: the text to keep on
// kTextFd, read from its start to its end, and kReadyFd, on which it writes one byte once it owns
// CLIPBOARD. It ends when another client takes the selection or destroys its window, or when the
// server ends.

#include "desktop/selection/ClipboardKeeper.h"

#include <cerrno>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kReadyFd = 3;
constexpr int kTextFd = 4;
constexpr unsigned kGiveUpSeconds = 2;

// Static: the keeper's two texts are large arrays, and pages of them the text does not reach
// are never touched.
ClipboardKeeper keeper;
// One byte more than is kept, so that the cut at a character's boundary sees where the next
// character starts.
char text[kMaxFieldBytes + 1];

std::size_t ReadText() {
    std::size_t size = 0;
    while (size < sizeof text) {
        const ssize_t got =
            pread(kTextFd, text + size, sizeof text - size, static_cast<off_t>(size));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        size += static_cast<std::size_t>(got);
    }
    close(kTextFd);
    return size;
}

} // namespace

int main() {
    const std::size_t size = ReadText();
    if (!keeper.Connect(nullptr, std::string_view(text, size))) {
        return 1;
    }
    // Served from a child, as daemons do: a new process's page tables hold only the pages it
    // touches from then on, not those the dynamic loader and the connection went through (most
    // of the C library's). The child leads a session of its own and names itself on the window;
    // the parent leaves the connection to it untouched. Should there be no child, this process
    // serves (the program started it in a session of its own).
    const pid_t child = fork();
    if (child > 0) {
        _exit(0);
    }
    if (child == 0) {
        setsid();
    }
    // The program stops waiting after a second and closes the report's pipe: a keeper still
    // not done by then ends, here or at its report, rather than take the clipboard unasked.
    alarm(kGiveUpSeconds);
    if (!keeper.Take()) {
        return 1;
    }
    const char ready = 'k';
    if (write(kReadyFd, &ready, 1) != 1) {
        return 1;
    }
    alarm(0);
    close(kReadyFd);
    keeper.Serve();
    return 0;
}
