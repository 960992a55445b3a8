#pragma once

#include "bench/support/Stats.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Google Benchmark's console output, with each benchmark's per-iteration times kept (one value
// per repetition) so the program can compare them and write its table rows.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    RecordingReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) {
                continue;
            }
            const double iterations = static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            realNs_[name].push_back(run.real_accumulated_time / iterations * 1e9);
            cpuNs_[name].push_back(run.cpu_accumulated_time / iterations * 1e9);
        }
    }

    // Per-iteration wall and CPU time in ns over the repetitions; count 0 when it did not run.
    Summary RealNs(const std::string& name) const { return Summarise(Find(realNs_, name)); }
    Summary CpuNs(const std::string& name) const { return Summarise(Find(cpuNs_, name)); }

  private:
    static std::vector<double> Find(const std::map<std::string, std::vector<double>>& from,
                                    const std::string& name) {
        const auto it = from.find(name);
        return it == from.end() ? std::vector<double>{} : it->second;
    }

    std::map<std::string, std::vector<double>> realNs_;
    std::map<std::string, std::vector<double>> cpuNs_;
};

// Initialises Google Benchmark with these defaults ahead of the command line's own flags, which
// win. False when a flag is not understood (it has then said so).
inline bool InitialiseBenchmarks(int argc, char** argv, const std::vector<std::string>& defaults) {
    // Google Benchmark keeps a pointer to the program name: the strings outlive this call.
    static std::vector<std::string> args;
    args = {argv[0]};
    args.insert(args.end(), defaults.begin(), defaults.end());
    args.insert(args.end(), argv + 1, argv + argc);
    std::vector<char*> pointers;
    for (std::string& a : args) {
        pointers.push_back(a.data());
    }
    int count = static_cast<int>(pointers.size());
    pointers.push_back(nullptr);
    benchmark::Initialize(&count, pointers.data());
    return !benchmark::ReportUnrecognizedArguments(count, pointers.data());
}
