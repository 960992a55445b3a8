#include "services/BackgroundProcess.h"

#include "services/ProcessTitle.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Above every descriptor the moves below write to.
constexpr int kAboveOurs = 10;

// Leaves only the standard streams (on /dev/null), the report descriptor and, when there is
// one, the data's.
void DetachDescriptors(int reportFd, int dataFd) {
    // Out of the way first: either may sit where the other or a standard stream goes.
    const int report = fcntl(reportFd, F_DUPFD, kAboveOurs);
    const int data = dataFd >= 0 ? fcntl(dataFd, F_DUPFD, kAboveOurs) : -1;
    const int null = open("/dev/null", O_RDWR);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (null >= 0 && null != fd) {
            dup2(null, fd);
        }
    }
    // dup2 leaves the copies without close-on-exec: they pass to a program it starts.
    dup2(report, kBackgroundReportFd);
    if (data >= 0) {
        dup2(data, kBackgroundDataFd);
    }
    const unsigned first = data >= 0 ? kBackgroundDataFd + 1 : kBackgroundReportFd + 1;
    if (close_range(first, ~0U, 0) != 0) {
        for (int fd = static_cast<int>(first); fd < 1024; ++fd) {
            close(fd);
        }
    }
}

} // namespace

void DetachIntoBackground(int reportFd, int dataFd, const std::string& title,
                          const char* shortName) {
    setsid();
    DetachDescriptors(reportFd, dataFd);
    if (chdir("/") != 0) {
        _exit(1);
    }
    // Not the program it came from, whose command line it would show for as long as it runs.
    SetProcessTitle(title, shortName);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGHUP, SIGINT, SIGTERM, SIGPIPE}) {
        std::signal(signal, SIG_DFL);
    }
}
