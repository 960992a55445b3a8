#include "services/ProcessTitle.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/prctl.h>
#include <vector>

extern char** environ;

namespace {

// Where the kernel keeps the arguments and the environment strings (fields 48 to 51 of
// /proc/self/stat): the command line is read from there.
struct StringArea {
    std::uintptr_t argStart = 0;
    std::uintptr_t argEnd = 0;
    std::uintptr_t envStart = 0;
    std::uintptr_t envEnd = 0;
};

bool ReadStringArea(StringArea& area) {
    std::ifstream file("/proc/self/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces: the fields are counted after its end.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return false;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::vector<std::string> values((std::istream_iterator<std::string>(fields)),
                                    std::istream_iterator<std::string>());
    // Field 3 (the state) comes first.
    constexpr std::size_t kArgStart = 48 - 3;
    if (values.size() < kArgStart + 4) {
        return false;
    }
    area.argStart = std::strtoull(values[kArgStart].c_str(), nullptr, 10);
    area.argEnd = std::strtoull(values[kArgStart + 1].c_str(), nullptr, 10);
    area.envStart = std::strtoull(values[kArgStart + 2].c_str(), nullptr, 10);
    area.envEnd = std::strtoull(values[kArgStart + 3].c_str(), nullptr, 10);
    return area.argStart != 0 && area.argEnd > area.argStart;
}

// Copies every environment string to the heap, so that their place may be written over.
void MoveEnvironment() {
    std::size_t count = 0;
    while (environ != nullptr && environ[count] != nullptr) {
        ++count;
    }
    auto** moved = static_cast<char**>(std::calloc(count + 1, sizeof(char*)));
    if (moved == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        moved[i] = strdup(environ[i]);
    }
    environ = moved;
}

} // namespace

void SetProcessTitle(const std::string& title, const char* shortName) {
    prctl(PR_SET_NAME, shortName, 0, 0, 0);
    StringArea area;
    if (!ReadStringArea(area)) {
        return;
    }
    // The kernel reads a title past the arguments' end only into the environment that follows.
    std::uintptr_t end = area.argEnd;
    if (area.envStart == area.argEnd && area.envEnd > area.envStart) {
        MoveEnvironment();
        end = area.envEnd;
    }
    auto* start = reinterpret_cast<char*>(area.argStart);
    const std::size_t room = end - area.argStart;
    std::memset(start, 0, room);
    std::memcpy(start, title.data(), std::min(title.size(), room - 1));
    // A last argument byte that is not NUL tells the kernel the command line is a title, read
    // up to its NUL: without it, the padding would show as empty arguments.
    char* lastArgumentByte = reinterpret_cast<char*>(area.argEnd - 1);
    if (*lastArgumentByte == '\0' && title.size() + 1 < area.argEnd - area.argStart) {
        *lastArgumentByte = ' ';
    }
}
