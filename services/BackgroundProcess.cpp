#include "services/BackgroundProcess.h"

#include "services/ProcessTitle.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Leaves only the standard streams (on /dev/null) and the report descriptor open.
void DetachDescriptors(int reportFd) {
    int keep = reportFd;
    if (keep <= STDERR_FILENO) {
        keep = fcntl(reportFd, F_DUPFD, kBackgroundReportFd);
    }
    const int null = open("/dev/null", O_RDWR);
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (null >= 0 && null != fd) {
            dup2(null, fd);
        }
    }
    if (keep != kBackgroundReportFd) {
        dup2(keep, kBackgroundReportFd);
    }
    if (close_range(kBackgroundReportFd + 1, ~0U, 0) != 0) {
        for (int fd = kBackgroundReportFd + 1; fd < 1024; ++fd) {
            close(fd);
        }
    }
}

} // namespace

void DetachIntoBackground(int reportFd, const std::string& title, const char* shortName) {
    setsid();
    DetachDescriptors(reportFd);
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
