/*
 * Reads a process's use of the machine from /proc: CPU time from stat and from each thread's
 * schedstat, context switches from each thread's status, and memory from the process status.
 * RateBetween turns two usage readings into per-second figures.
 */
#include "bench/support/ProcStats.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reads the whole file; nullopt when it cannot be opened, as after the process has gone.
std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number after "Name:" in a /proc status file; nullopt when the field is missing.
std::optional<long long> StatusField(const std::string& status, const std::string& name) {
    // The leading newline anchors the name at the start of a line, so one field name inside
    // another never matches; a field on the very first line is never found.
    const auto at = status.find("\n" + name + ":");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Skips the newline, the name and the colon; stoll skips the spaces and stops before a unit
    // such as " kB".
    return std::stoll(status.substr(at + name.size() + 2));
}

} // namespace

std::optional<ProcessUsage> ReadProcessUsage(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    const auto stat = ReadText(base + "/stat");
    if (!stat) {
        return std::nullopt;
    }
    // The command name may hold spaces and parentheses: fields are counted after the last ')'.
    const auto close = stat->rfind(')');
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat->substr(close + 1));
    std::vector<std::string> field;
    for (std::string f; fields >> f;) {
        field.push_back(f);
    }
    // field[0] is the state (field 3 of proc(5)); utime and stime are fields 14 and 15.
    if (field.size() < 13) {
        return std::nullopt;
    }
    // Clock ticks to ms: at 100 ticks a second, tickMs is 10.
    const double tickMs = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    ProcessUsage usage;
    // After the ')' the state is field[0], so utime and stime are field[11] and field[12].
    usage.statCpuMs = static_cast<double>(std::stoll(field[11]) + std::stoll(field[12])) * tickMs;

    std::error_code error;
    // With the error_code form a missing task directory gives no entries instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", error)) {
        const std::string dir = task.path().string();
        // A thread may end between the listing and the read: it is simply not counted.
        if (const auto sched = ReadText(dir + "/schedstat")) {
            // stoll reads the first number of schedstat, nanoseconds on a CPU; dividing by 1e6
            // gives ms.
            usage.scheduledCpuMs += static_cast<double>(std::stoll(*sched)) / 1e6;
        }
        if (const auto status = ReadText(dir + "/status")) {
            const long long voluntary = StatusField(*status, "voluntary_ctxt_switches").value_or(0);
            usage.voluntarySwitches += voluntary;
            usage.contextSwitches +=
                voluntary + StatusField(*status, "nonvoluntary_ctxt_switches").value_or(0);
        }
    }
    return usage;
}

std::optional<ProcessMemory> ReadProcessMemory(pid_t pid) {
    const auto status = ReadText("/proc/" + std::to_string(pid) + "/status");
    if (!status) {
        return std::nullopt;
    }
    const auto rss = StatusField(*status, "VmRSS");
    const auto hwm = StatusField(*status, "VmHWM");
    if (!rss || !hwm) {
        return std::nullopt;
    }
    // Both figures in kB, as /proc reports them.
    return ProcessMemory{static_cast<long>(*rss), static_cast<long>(*hwm)};
}

UsageRate RateBetween(const ProcessUsage& before, const ProcessUsage& after, double seconds) {
    UsageRate rate;
    // A zero or negative interval gives all zeros instead of a division by zero.
    if (seconds <= 0) {
        return rate;
    }
    // ms over seconds times 10 is percent of one core: 500 ms in 1 s gives 500 / 10 = 50.
    rate.statCpuPercent = (after.statCpuMs - before.statCpuMs) / (seconds * 10.0);
    rate.scheduledCpuPercent = (after.scheduledCpuMs - before.scheduledCpuMs) / (seconds * 10.0);
    rate.wakeupsPerSecond =
        static_cast<double>(after.contextSwitches - before.contextSwitches) / seconds;
    rate.voluntaryPerSecond =
        static_cast<double>(after.voluntarySwitches - before.voluntarySwitches) / seconds;
    return rate;
}
