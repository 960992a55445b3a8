/*
 * Builds the valgrind command for a callgrind run and reads back the file callgrind writes. Both
 * readers go through the file line by line, resolving compressed names with FunctionName in tables
 * that live for one read: ReadCallgrindCounts adds up calls per callee and takes the instruction
 * total, and ReadCallgrindFunctions collects the names of functions run in one object.
 */
#include "bench/support/Callgrind.h"

#include "bench/support/Report.h"

#include <cstdlib>
#include <fstream>
#include <set>

namespace {

// "(12) poll" names function 12 and "(12)" refers to it again (name compression); without
// compression the line is the name itself.
std::string FunctionName(const std::string& text, std::map<std::string, std::string>& names) {
    if (text.empty() || text[0] != '(') {
        return text;
    }
    const auto close = text.find(')');
    if (close == std::string::npos) {
        return text;
    }
    // For example "(12) poll" stores poll under "(12)" and returns it; a later "(12)" alone
    // returns poll. An id never defined gives an empty name.
    const std::string id = text.substr(0, close + 1);
    if (close + 2 <= text.size()) {
        names[id] = text.substr(close + 2);
    }
    return names[id];
}

} // namespace

std::vector<std::string> UnderCallgrind(const std::string& valgrind, const std::string& outputPath,
                                        const std::vector<std::string>& argv,
                                        const std::vector<std::string>& options) {
    // Valgrind's own options go before the program, since everything after the program's path is
    // passed to the program.
    std::vector<std::string> command = {valgrind, "--tool=callgrind",
                                        "--callgrind-out-file=" + outputPath};
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

std::string Millions(long long count) {
    // For example 54321000 gives "54.32 M".
    return Fixed(static_cast<double>(count) / 1e6, 2) + " M";
}

std::optional<CallgrindCounts> ReadCallgrindCounts(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return std::nullopt;
    }
    CallgrindCounts counts;
    bool haveTotal = false;
    std::map<std::string, std::string> names;
    std::string callee;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("fn=", 0) == 0) {
            FunctionName(line.substr(3), names);
        } else if (line.rfind("cfn=", 0) == 0) {
            // Each calls= line counts against the callee named by the latest cfn= line.
            callee = FunctionName(line.substr(4), names);
        } else if (line.rfind("calls=", 0) == 0) {
            // The first number of a calls= line is the call count.
            const long long calls = std::atoll(line.c_str() + 6);
            counts.calls[callee] += calls;
            if (callee == "poll") {
                counts.waits += calls;
            } else if (callee == "writev") {
                counts.flushes += calls;
            }
        } else if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
            // The last summary or totals line read sets the total.
            counts.instructions = std::atoll(line.c_str() + line.find(':') + 1);
            haveTotal = true;
        }
    }
    // A file with no total, as when callgrind was cut short, gives no counts at all.
    if (!haveTotal) {
        return std::nullopt;
    }
    return counts;
}

std::vector<std::string> ReadCallgrindFunctions(const std::string& path,
                                                const std::string& object) {
    std::ifstream file(path);
    std::map<std::string, std::string> objects;
    std::map<std::string, std::string> names;
    std::set<std::string> ran;
    bool inObject = false;
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("ob=", 0) == 0) {
            // The object is compared with the path as callgrind recorded it, so the caller must
            // pass that same full path.
            inObject = FunctionName(line.substr(3), objects) == object;
        } else if (line.rfind("fn=", 0) == 0) {
            std::string name = FunctionName(line.substr(3), names);
            // A recursion's inner levels carry 'N; addresses and "(below main)" have no symbol.
            const auto quote = name.rfind('\'');
            // For example "Foo'2" becomes "Foo", while "Foo'x" is kept as it is.
            if (quote != std::string::npos &&
                name.find_first_not_of("0123456789", quote + 1) == std::string::npos) {
                name.resize(quote);
            }
            if (inObject && !name.empty() && name.rfind("0x", 0) != 0 && name[0] != '(') {
                ran.insert(name);
            }
        } else if (line.rfind("cob=", 0) == 0 || line.rfind("cfn=", 0) == 0) {
            // Callees are named in the same compressed tables.
            FunctionName(line.substr(4), line[1] == 'o' ? objects : names);
        }
    }
    // The set keeps each name once, in sorted order.
    return {ran.begin(), ran.end()};
}
