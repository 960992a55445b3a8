#include "desktop/shell/WebOpener.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs in the grandchild, between fork and exec: async-signal-safe calls only.
[[noreturn]] void ExecOpener(char* const* argv, int highestFd) {
    // The browser must not inherit our X connection or any other descriptor of ours, nor
    // read our terminal, nor die with our process group.
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) {
        dup2(devNull, STDIN_FILENO);
    }
    if (close_range(STDERR_FILENO + 1, ~0u, 0) != 0) {
        for (int fd = STDERR_FILENO + 1; fd <= highestFd; ++fd) {
            close(fd);
        }
    }
    setsid();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execvp(argv[0], argv);
    _exit(127);
}

int HighestFdToClose() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < 65536) {
        return static_cast<int>(limit.rlim_cur) - 1;
    }
    return 65535;
}

} // namespace

void OpenWebAddress(const std::string& address) {
    if (address.empty()) {
        return;
    }
    // Everything the children use is prepared before fork.
    char program[] = "xdg-open";
    std::string argument = address;
    char* const argv[] = {program, argument.data(), nullptr};
    const int highestFd = HighestFdToClose();

    // Two forks: the middle child ends at once and is reaped here, so the opener is adopted
    // by init, never becomes our zombie, and we never wait for the browser.
    const pid_t middle = fork();
    if (middle < 0) {
        return;
    }
    if (middle == 0) {
        const pid_t opener = fork();
        if (opener == 0) {
            ExecOpener(argv, highestFd);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
}
