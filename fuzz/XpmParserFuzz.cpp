// The XPM parser on any lines: the input split at newlines; a line that is exactly "\x01"
// stands for a null entry in the array.

#include "resources/XpmParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<const char*> pointers;
    for (const std::string& line : lines) {
        pointers.push_back(line == "\x01" ? nullptr : line.c_str());
    }
    const std::optional<Picture> picture = ParseXpm(pointers);
    if (picture &&
        picture->pixels.size() != static_cast<std::size_t>(picture->width) * picture->height)
        __builtin_trap();
    return 0;
}
