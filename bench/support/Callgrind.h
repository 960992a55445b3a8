#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

// What callgrind counted over one run of a program: exact and repeatable where wall and CPU
// times swing with the machine's load.
struct CallgrindCounts {
    // Every instruction the program executed, the dynamic loader's included.
    long long instructions = 0;
    // Calls of poll(): each time the program waited on the X server, for a reply or an event.
    long long waits = 0;
    // Calls of writev(): each time it flushed requests to the server.
    long long flushes = 0;
    // Calls of each function that was called, by its name as callgrind writes it.
    std::map<std::string, long long> calls;

    long long CallsOf(const std::string& function) const {
        const auto found = calls.find(function);
        return found == calls.end() ? 0 : found->second;
    }
};

// Under callgrind a program runs some fifty times slower: how long its start may take, and how
// long it has to write its counts once asked to end.
constexpr int kCallgrindTimeoutMs = 300000;
constexpr int kCallgrindGraceMs = 60000;

// argv run under callgrind, which writes its counts to outputPath when the program ends (a
// SIGTERM included); `options` go to callgrind before the program.
std::vector<std::string> UnderCallgrind(const std::string& valgrind, const std::string& outputPath,
                                        const std::vector<std::string>& argv,
                                        const std::vector<std::string>& options = {});

// A count in millions with two decimals, as the benchmarks print instructions.
std::string Millions(long long count);

// The counts of a callgrind output file; nothing when it is missing or has no totals.
std::optional<CallgrindCounts> ReadCallgrindCounts(const std::string& path);

// The functions of `object` (a path, as callgrind names the file mapped) that ran, by their
// symbol names (the output must be written with --demangle=no), each once, sorted.
std::vector<std::string> ReadCallgrindFunctions(const std::string& path, const std::string& object);
