// Lists the functions of Tincturo that a start runs, up to one second after its first frame:
// the order file the link lays out first, so that start-up maps the fewest pages of code.
//
//   tincturo_startup_order --program PATH --valgrind PATH --output FILE
//
// The program starts once under callgrind on a private Xvfb with openbox, as in the start-up
// benchmark, and ends one second after its first frame is seen.

#include "bench/support/BenchDesktop.h"
#include "bench/support/Callgrind.h"
#include "bench/support/Clock.h"
#include "bench/support/FirstFrame.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: tincturo_startup_order --program PATH --valgrind PATH --output FILE\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string program;
    std::string valgrind;
    std::string output;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--program") {
            program = argv[i + 1];
        } else if (arg == "--valgrind") {
            valgrind = argv[i + 1];
        } else if (arg == "--output") {
            output = argv[i + 1];
        } else {
            return Usage();
        }
    }
    if (program.empty() || valgrind.empty() || output.empty() || argc % 2 == 0) {
        return Usage();
    }
    std::error_code error;
    const std::filesystem::path object = std::filesystem::canonical(program, error);
    if (error) {
        std::fprintf(stderr, "startup_order: %s: %s\n", program.c_str(), error.message().c_str());
        return 1;
    }
    BenchDesktop desktop(1280, 1024);
    if (!desktop.Ready()) {
        std::fprintf(stderr, "startup_order: %s\n", desktop.Failure().c_str());
        return 1;
    }
    const std::string counts = "/tmp/tincturo-startup-order-" + std::to_string(getpid());
    StartedCandidate started = StartCandidate(
        desktop, UnderCallgrind(valgrind, counts, {object.string()}, {"--demangle=no"}),
        FrameRule::ColorBoxDrawn, kCallgrindTimeoutMs);
    if (!started.Started()) {
        std::fprintf(stderr, "startup_order: %s under callgrind: %s\n", program.c_str(),
                     started.failure.c_str());
        std::remove(counts.c_str());
        return 1;
    }
    // The memory the start-up benchmark reads is read then.
    SleepUntilMs(started.firstFrameAtMs + 1000);
    EndProgram(started.process.pid, kCallgrindGraceMs);
    started.process.pid = -1;
    EndCandidate(desktop, started);
    const std::vector<std::string> ran = ReadCallgrindFunctions(counts, object.string());
    std::remove(counts.c_str());
    if (ran.empty()) {
        std::fprintf(stderr, "startup_order: callgrind saw no function of %s run\n",
                     object.c_str());
        return 1;
    }
    std::ofstream file(output);
    file
        << "# The functions a start of Tincturo runs up to one second after its first frame, laid\n"
           "# out first by the link. Written by bench/startup/StartupOrder.cpp; do not edit.\n";
    for (const std::string& name : ran) {
        file << name << '\n';
    }
    file.close();
    if (!file) {
        std::fprintf(stderr, "startup_order: cannot write %s\n", output.c_str());
        return 1;
    }
    std::fprintf(stderr, "startup_order: %zu functions\n", ran.size());
    return 0;
}
