// Whole-process start-up, memory and idle cost of Tincturo against the floor program (and,
// when given, other colour pickers), each started by fork/exec on a private Xvfb with openbox.
//
//   tincturo_bench_startup --program PATH --floor PATH [--peer NAME=PATH]...
//                          [--variant NAME=PATH]... [--runs N] [--idle-seconds S]
//                          [--valgrind PATH]
//
// Start-up: from the exec (CLOCK_MONOTONIC in the child right before execve) until the main
// window is managed, mapped and its first complete frame has reached the server (FrameRule).
// Candidates alternate run by run, in an order rotated each round; one warm-up run each is not
// counted. Memory: VmRSS and VmHWM one second after the first frame, in every run. Idle: one
// more start per candidate, then from one second after the first frame, CPU time and context
// switches (every thread) over the idle period, with the pointer parked off the window.
// Instructions (with --valgrind): Tincturo and the floor once more each under callgrind, ended
// by SIGTERM as soon as the first frame is seen; every instruction executed to that point, the
// waits on the X server (poll calls: replies and events) and the request flushes (writev).
//
// A peer is another colour picker (StableContent rule); a variant is another build of Tincturo,
// for weighing a change (ColourBoxDrawn rule). Both are reported without targets.

#include "bench/support/BenchDesktop.h"
#include "bench/support/Callgrind.h"
#include "bench/support/Clock.h"
#include "bench/support/FirstFrame.h"
#include "bench/support/ProcStats.h"
#include "bench/support/Report.h"
#include "bench/support/Stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// The targets are ratios to the floor and apply only to the Program candidate: its median time to
// first frame may be at most twice the floor's, so 150 ms against a floor of 80 ms gives 1.88 and
// is met.
constexpr double kFirstFrameTarget = 2.0;
// Median VmRSS against the floor's median: 11264 kB against 10240 kB gives 1.10, within 1.12.
constexpr double kRssTarget = 1.12;
// Callgrind's instruction total up to the first frame, against the floor's total from the same
// kind of run.
constexpr double kInstructionsTarget = 1.08;
// Waits and flushes, each.
constexpr double kRoundTripTarget = 1.2;

// Everything measured for one candidate over the warm-up, the timed runs, the callgrind run and
// the idle run. MeasureOnce pushes one value to all five vectors of a run together, so their
// lengths stay equal. The role decides whether a failure ends the benchmark (Program, Floor) or
// only skips the candidate (Peer), and which verdict its rows get.
struct Candidate {
    // A variant is stored as a Peer as well; only its ColorBoxDrawn rule tells it apart.
    enum class Role { Program, Floor, Peer };
    Candidate(std::string n, std::string p, FrameRule r, Role o)
        : name(std::move(n)), path(std::move(p)), rule(r), role(o) {}

    std::string name;
    std::string path;
    FrameRule rule;
    Role role;
    // Cleared by a failed warm-up; only a peer goes on with it cleared, since a failure of the
    // others ends main.
    bool usable = true;
    // The latest failure text, shown in the skipped row and in the message main prints before
    // giving up.
    std::string skipReason;
    std::vector<double> firstFrameMs;
    std::vector<double> mappedMs;
    std::vector<double> cpuMs;
    std::vector<double> rssKb;
    std::vector<double> hwmKb;
    // Meaningful only when idleMeasured is set.
    UsageRate idle;
    bool idleMeasured = false;
    // Empty without --valgrind, for peers, and when the callgrind run or the reading of its file
    // failed.
    std::optional<CallgrindCounts> counted;
};

// Candidates keep command-line order, which is the order of the warm-up, of the first timed round
// and of the report rows.
struct Options {
    std::vector<Candidate> candidates;
    int runs = 15;
    double idleSeconds = 10;
    std::string valgrind;
};

// Exits with status 2 instead of returning, so the parser can give up from any point.
void Usage() {
    std::fprintf(stderr, "usage: tincturo_bench_startup --program PATH --floor PATH "
                         "[--peer NAME=PATH]... [--variant NAME=PATH]... [--runs N] "
                         "[--idle-seconds S] [--valgrind PATH]\n");
    std::exit(2);
}

// Every option takes a value, so arguments are consumed in pairs. Repeating --program or --floor
// adds another candidate of the same name; main then takes the last floor as the reference and
// PrintCountRows the last program.
Options ParseOptions(int argc, char** argv) {
    Options options;
    bool haveProgram = false;
    bool haveFloor = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag at the end with no value is a usage error, checked before the value is consumed.
        if (i + 1 >= argc) {
            Usage();
        }
        const std::string value = argv[++i];
        if (arg == "--program") {
            options.candidates.emplace_back("tincturo", value, FrameRule::ColorBoxDrawn,
                                            Candidate::Role::Program);
            haveProgram = true;
        } else if (arg == "--floor") {
            options.candidates.emplace_back("floor", value, FrameRule::ColorBoxDrawn,
                                            Candidate::Role::Floor);
            haveFloor = true;
        } else if (arg == "--peer" || arg == "--variant") {
            const auto equals = value.find('=');
            // An empty name, as in "=/path", is rejected; an empty path is accepted here and fails
            // only when started.
            if (equals == std::string::npos || equals == 0) {
                Usage();
            }
            // A variant is another build of Tincturo: the same probe, figures without targets.
            const bool variant = arg == "--variant";
            // For example "--peer other=/opt/picker" gives the name "other" and the path
            // "/opt/picker".
            options.candidates.emplace_back(value.substr(0, equals), value.substr(equals + 1),
                                            variant ? FrameRule::ColorBoxDrawn
                                                    : FrameRule::StableContent,
                                            Candidate::Role::Peer);
        } else if (arg == "--runs") {
            // atoi gives 0 for text that is not a number, which the check below rejects.
            options.runs = std::atoi(value.c_str());
        } else if (arg == "--idle-seconds") {
            // atof likewise gives 0 for bad text, rejected below as not positive.
            options.idleSeconds = std::atof(value.c_str());
        } else if (arg == "--valgrind") {
            options.valgrind = value;
        } else {
            Usage();
        }
    }
    // Both --program and --floor are required; peers, variants and --valgrind are optional.
    if (!haveProgram || !haveFloor || options.runs < 1 || options.idleSeconds <= 0) {
        Usage();
    }
    return options;
}

std::string Ms(const Summary& s) {
    return Fixed(s.median, 1) + " ms (min " + Fixed(s.min, 1) + ", max " + Fixed(s.max, 1) + ")";
}

// Kilobytes over 1024, so 11264 kB reads "11.0 MB".
std::string Mb(double kb) {
    return Fixed(kb / 1024.0, 1) + " MB";
}

// One start measured: start-up times, and memory one second after the first frame.
bool MeasureOnce(BenchDesktop& desktop, Candidate& c, bool record) {
    // Starts the candidate and waits for its first frame by the candidate's own rule.
    StartedCandidate started = StartCandidate(desktop, {c.path}, c.rule);
    if (!started.Started()) {
        std::fprintf(stderr, "%s: %s\n", c.name.c_str(), started.failure.c_str());
        // Kept so that main can print why a Program or Floor start failed before it returns 1.
        c.skipReason = started.failure;
        return false;
    }
    // Waits until one second after the first frame rather than one second from now, so memory is
    // sampled at the same point of every run however long the frame took.
    SleepUntilMs(started.firstFrameAtMs + 1000);
    // Read while the process still runs; empty if it has already gone.
    const auto memory = ReadProcessMemory(started.process.pid);
    // Ended before anything is recorded, on both paths, so the next start does not share the
    // desktop with this one.
    EndCandidate(desktop, started);
    if (!memory) {
        c.skipReason = "it ended within a second of its first frame";
        return false;
    }
    // A warm-up passes false: it runs, logs and can fail like any other run but adds nothing to
    // the medians.
    if (record) {
        c.firstFrameMs.push_back(started.firstFrameMs);
        c.mappedMs.push_back(started.mappedMs);
        c.cpuMs.push_back(started.cpuToFirstFrameMs);
        c.rssKb.push_back(static_cast<double>(memory->rssKb));
        c.hwmKb.push_back(static_cast<double>(memory->hwmKb));
    }
    std::fprintf(stderr,
                 "  %-14s mapped %7.1f ms, first frame %7.1f ms (CPU %6.1f ms), RSS %6ld kB, "
                 "HWM %6ld kB\n",
                 c.name.c_str(), started.mappedMs, started.firstFrameMs, started.cpuToFirstFrameMs,
                 memory->rssKb, memory->hwmKb);
    return true;
}

// A start of its own after the timed runs; its only figures are rates over the idle period.
bool MeasureIdle(BenchDesktop& desktop, Candidate& c, double seconds) {
    StartedCandidate started = StartCandidate(desktop, {c.path}, c.rule);
    if (!started.Started()) {
        c.skipReason = started.failure;
        return false;
    }
    // The same one-second settle as MeasureOnce, so start-up work is over before the idle count
    // begins.
    SleepUntilMs(started.firstFrameAtMs + 1000);
    const auto before = ReadProcessUsage(started.process.pid);
    // The rate divides by the time actually elapsed between the two readings, not by the seconds
    // asked for, since the sleep can run long: 10.02 s measured rather than 10.
    const double from = MonotonicMs();
    SleepMs(seconds * 1000);
    const auto after = ReadProcessUsage(started.process.pid);
    const double to = MonotonicMs();
    EndCandidate(desktop, started);
    // Either reading empty means the process was gone at that point.
    if (!before || !after) {
        c.skipReason = "it ended while idle";
        return false;
    }
    c.idle = RateBetween(*before, *after, (to - from) / 1000);
    c.idleMeasured = true;
    std::fprintf(stderr, "  %-14s idle: %.2f wake-ups/s, CPU %.4f %% (schedstat), %.3f %% (stat)\n",
                 c.name.c_str(), c.idle.wakeupsPerSecond, c.idle.scheduledCpuPercent,
                 c.idle.statCpuPercent);
    return true;
}

// One start under callgrind, ended as soon as its first frame is seen.
bool CountInstructions(BenchDesktop& desktop, Candidate& c, const std::string& valgrind) {
    // Named by this process's id and the candidate's name, so candidates and benchmarks running
    // side by side write separate files.
    const std::string output =
        "/tmp/tincturo-bench-callgrind-" + std::to_string(getpid()) + "-" + c.name;
    // The program runs under valgrind, with kCallgrindTimeoutMs in place of StartCandidate's
    // default wait for the first frame.
    StartedCandidate started = StartCandidate(desktop, UnderCallgrind(valgrind, output, {c.path}),
                                              c.rule, kCallgrindTimeoutMs);
    if (!started.Started()) {
        std::fprintf(stderr, "%s under callgrind: %s\n", c.name.c_str(), started.failure.c_str());
        // Removes whatever callgrind may have written before the failure.
        std::remove(output.c_str());
        return false;
    }
    // Callgrind writes its counts as the program ends.
    EndProgram(started.process.pid, kCallgrindGraceMs);
    // The process was already ended above; clearing the pid before EndCandidate keeps it from
    // being handled as a running process.
    started.process.pid = -1;
    EndCandidate(desktop, started);
    // Read only after the end, since the counts are written then; the file is removed whether or
    // not it could be read.
    c.counted = ReadCallgrindCounts(output);
    std::remove(output.c_str());
    if (c.counted) {
        std::fprintf(stderr, "  %-14s %lld instructions, %lld waits, %lld flushes\n",
                     c.name.c_str(), c.counted->instructions, c.counted->waits, c.counted->flushes);
    }
    // Main ignores this result; a failed count shows as an empty counted and as the FAILED row in
    // PrintCountRows.
    return c.counted.has_value();
}

double Ratio(long long value, long long reference) {
    // Gives 0 instead of dividing when the reference is 0 or below.
    return reference > 0 ? static_cast<double>(value) / static_cast<double>(reference) : 0;
}

// The callgrind counts of Tincturo and the floor, and every ratio to the floor in one row.
void PrintCountRows(const std::vector<Candidate>& all, const Candidate& floor,
                    const Summary& floorFrame, const Summary& floorRss) {
    // The last Program candidate, if several were given.
    const Candidate* program = nullptr;
    for (const Candidate& c : all) {
        if (c.role == Candidate::Role::Program) {
            program = &c;
        }
    }
    // With neither side counted, as without --valgrind, nothing is printed; with only one counted
    // the other's callgrind run failed, and one FAILED row says so.
    if (program == nullptr || !program->counted || !floor.counted) {
        if (program != nullptr && (program->counted || floor.counted)) {
            PrintRow("instructions to first frame", "failed: see the log", "", "FAILED");
        }
        return;
    }
    const CallgrindCounts& p = *program->counted;
    const CallgrindCounts& f = *floor.counted;
    // For example 54.0 M instructions against the floor's 50.0 M gives 1.08, which just meets the
    // target.
    const double instructions = Ratio(p.instructions, f.instructions);
    const double waits = Ratio(p.waits, f.waits);
    const double flushes = Ratio(p.flushes, f.flushes);
    PrintRow("instructions to first frame: tincturo", Millions(p.instructions) + " (callgrind)",
             "<= " + Fixed(kInstructionsTarget, 2) + "x floor",
             RatioVerdict(instructions, "floor", instructions <= kInstructionsTarget));
    PrintRow("instructions to first frame: floor", Millions(f.instructions) + " (callgrind)", "",
             "reference");
    // Met only when waits and flushes are each within kRoundTripTarget of the floor.
    PrintRow("X round trips to first frame: tincturo",
             std::to_string(p.waits) + " waits on the server (poll), " + std::to_string(p.flushes) +
                 " request flushes (writev)",
             "waits and flushes each <= " + Fixed(kRoundTripTarget, 1) + "x floor",
             "waits " + Fixed(waits, 2) + "x, flushes " + Fixed(flushes, 2) + "x floor: " +
                 (waits <= kRoundTripTarget && flushes <= kRoundTripTarget ? "met" : "MISSED"));
    PrintRow("X round trips to first frame: floor",
             std::to_string(f.waits) + " waits on the server (poll), " + std::to_string(f.flushes) +
                 " request flushes (writev)",
             "", "reference");
    if (program->firstFrameMs.empty() || program->rssKb.empty()) {
        return;
    }
    // Wall, CPU and RSS are ratios of medians over the timed runs; instructions, waits and flushes
    // come from the single callgrind run of each side.
    PrintRow("tincturo / floor, side by side",
             "instructions " + Fixed(instructions, 2) + "x, wall " +
                 Fixed(Summarise(program->firstFrameMs).median / floorFrame.median, 2) + "x, CPU " +
                 Fixed(Summarise(program->cpuMs).median / Summarise(floor.cpuMs).median, 2) +
                 "x, RSS " + Fixed(Summarise(program->rssKb).median / floorRss.median, 2) +
                 "x, waits " + Fixed(waits, 2) + "x, flushes " + Fixed(flushes, 2) + "x");
}

} // namespace

int main(int argc, char** argv) {
    // Bad arguments end the process here with status 2.
    Options options = ParseOptions(argc, argv);
    BenchDesktop desktop(1280, 1024);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "startup: %s\n", desktop.Failure().c_str());
        return 1;
    }
    // A reference, so the measurements land in the candidates the report reads later.
    std::vector<Candidate>& all = options.candidates;

    std::fprintf(stderr, "start-up: warm-up run of each candidate\n");
    // A failed warm-up of the program or the floor ends the benchmark with 1; a failed peer is
    // marked unusable and left out of everything that follows.
    for (Candidate& c : all) {
        c.usable = MeasureOnce(desktop, c, false);
        if (!c.usable && c.role != Candidate::Role::Peer) {
            std::fprintf(stderr, "startup: %s does not start: %s\n", c.name.c_str(),
                         c.skipReason.c_str());
            return 1;
        }
    }
    for (int run = 0; run < options.runs; ++run) {
        std::fprintf(stderr, "start-up: run %d of %d\n", run + 1, options.runs);
        for (std::size_t k = 0; k < all.size(); ++k) {
            // The order rotates by one each round: with candidates A, B and C, round 0 measures A
            // B C, round 1 B C A and round 2 C A B, so no candidate always starts first or right
            // after the same one.
            Candidate& c = all[(k + static_cast<std::size_t>(run)) % all.size()];
            // A peer failing here stays usable and keeps its earlier runs, so its row may count
            // fewer runs than the others.
            if (c.usable && !MeasureOnce(desktop, c, true) && c.role != Candidate::Role::Peer) {
                std::fprintf(stderr, "startup: %s failed: %s\n", c.name.c_str(),
                             c.skipReason.c_str());
                return 1;
            }
        }
    }
    // Peers are left out, and variants with them, since they are stored as peers.
    if (!options.valgrind.empty()) {
        std::fprintf(stderr, "instructions: Tincturo and the floor under callgrind\n");
        for (Candidate& c : all) {
            if (c.role != Candidate::Role::Peer) {
                CountInstructions(desktop, c, options.valgrind);
            }
        }
    }
    std::fprintf(stderr, "idle: %.0f s per candidate\n", options.idleSeconds);
    // Idle is measured last; a failure leaves idleMeasured false and that candidate's idle row is
    // not printed.
    for (Candidate& c : all) {
        if (c.usable) {
            MeasureIdle(desktop, c, options.idleSeconds);
        }
    }

    // ParseOptions requires --floor, so this is set; with several floors the last is the
    // reference.
    const Candidate* floor = nullptr;
    for (const Candidate& c : all) {
        if (c.role == Candidate::Role::Floor) {
            floor = &c;
        }
    }
    // The denominators of every ratio below; the floor's vectors are not empty, because a failed
    // floor run ends main before this point.
    const Summary floorFrame = Summarise(floor->firstFrameMs);
    const Summary floorRss = Summarise(floor->rssKb);
    for (const Candidate& c : all) {
        // Only a peer can reach the report without runs; its row gives the reason it was skipped.
        if (c.firstFrameMs.empty()) {
            PrintRow("start-up to first frame: " + c.name, "skipped: " + c.skipReason);
            continue;
        }
        const Summary frame = Summarise(c.firstFrameMs);
        const Summary mapped = Summarise(c.mappedMs);
        // For example 150 ms against a floor median of 80 ms gives 1.875, within the 2.0 target.
        const double ratio = frame.median / floorFrame.median;
        std::string target;
        std::string verdict;
        if (c.role == Candidate::Role::Floor) {
            verdict = "reference";
        } else if (c.role == Candidate::Role::Program) {
            target = "<= " + Fixed(kFirstFrameTarget, 1) + "x floor";
            verdict = RatioVerdict(ratio, "floor", ratio <= kFirstFrameTarget);
        } else {
            verdict = Fixed(ratio, 2) + "x floor";
        }
        PrintRow("start-up to first frame: " + c.name,
                 Ms(frame) + ", mapped at " + Fixed(mapped.median, 1) + " ms, CPU " +
                     Fixed(Summarise(c.cpuMs).median, 1) + " ms; " + std::to_string(frame.count) +
                     " runs" + (c.rule == FrameRule::StableContent ? ", stable-content rule" : ""),
                 target, verdict);
    }
    for (const Candidate& c : all) {
        // A peer that never completed a timed run has no memory row.
        if (c.rssKb.empty()) {
            continue;
        }
        const double rss = Summarise(c.rssKb).median;
        const double ratio = rss / floorRss.median;
        std::string target;
        std::string verdict;
        if (c.role == Candidate::Role::Floor) {
            verdict = "reference";
        } else if (c.role == Candidate::Role::Program) {
            target = "RSS <= " + Fixed(kRssTarget, 2) + "x floor";
            verdict = RatioVerdict(ratio, "floor", ratio <= kRssTarget);
        } else {
            verdict = Fixed(ratio, 2) + "x floor";
        }
        PrintRow("memory 1 s after first frame: " + c.name,
                 "VmRSS " + Mb(rss) + ", VmHWM " + Mb(Summarise(c.hwmKb).median) + " (medians)",
                 target, verdict);
    }
    // Printed between the memory rows and the idle rows.
    PrintCountRows(all, *floor, floorFrame, floorRss);
    for (const Candidate& c : all) {
        if (!c.idleMeasured) {
            continue;
        }
        // The target is exactly zero wake-ups per second, so a single wake-up over the idle period
        // misses it; only the program's row gets a target and a verdict.
        const bool met = c.idle.wakeupsPerSecond == 0;
        std::string target;
        std::string verdict;
        if (c.role == Candidate::Role::Program) {
            target = "0 wake-ups/s";
            verdict = met ? "met" : "MISSED";
        }
        PrintRow("idle " + Fixed(options.idleSeconds, 0) + " s, window open: " + c.name,
                 Fixed(c.idle.wakeupsPerSecond, 2) + " wake-ups/s (" +
                     Fixed(c.idle.voluntaryPerSecond, 2) + " voluntary), CPU " +
                     Fixed(c.idle.scheduledCpuPercent, 4) + "% of a core (utime+stime " +
                     Fixed(c.idle.statCpuPercent, 2) + "%)",
                 target, verdict);
    }
    return 0;
}
