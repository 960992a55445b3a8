/*
 * Turns an XPM array into a Picture in three steps. The header fixes the width, height, palette
 * size and key length. Each palette line adds a packed key and its 0xAARRGGBB colour to a map.
 * Each row is then cut into keys of that length and looked up in the map. A null line, a wrong
 * length or an unknown or repeated key ends the whole parse with nullopt, so no partial picture is
 * returned.
 */
#include "resources/XpmParser.h"

#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Bounds the allocation a hostile header can cause; our pictures are far smaller.
constexpr int kMaxSide = 1024;

struct Header {
    int width = 0;
    int height = 0;
    int colors = 0;
    int charsPerPixel = 0;
};

// Only runs of spaces and tabs separate words; leading, trailing and repeated separators give no
// empty words, so "  16 16 " yields two.
std::vector<std::string_view> SplitOnSpaces(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        words.push_back(text.substr(start, i - start));
    }
    return words;
}

std::optional<int> ParseInt(std::string_view word) {
    int value = 0;
    // The end check refuses trailing text such as "16px"; a number too large for int gives
    // result_out_of_range and so nullopt.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<Header> ParseHeader(std::string_view line) {
    const std::vector<std::string_view> words = SplitOnSpaces(line);
    if (words.size() != 4) {
        return std::nullopt;
    }
    int values[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> value = ParseInt(words[i]);
        // Zero and negative values are refused here, so every count below is at least 1.
        if (!value || *value <= 0) {
            return std::nullopt;
        }
        values[i] = *value;
    }
    const Header h{values[0], values[1], values[2], values[3]};
    // The colour count has no bound of its own; the line count checked later limits it to the
    // lines actually given.
    if (h.width > kMaxSide || h.height > kMaxSide ||
        (h.charsPerPixel != 1 && h.charsPerPixel != 2)) {
        return std::nullopt;
    }
    return h;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// "None" or "#RRGGBB" as 0xAARRGGBB.
std::optional<std::uint32_t> ParseColorValue(std::string_view value) {
    // Transparent black; the comparison is case-sensitive, so "none" is refused.
    if (value == "None") {
        return 0u;
    }
    if (value.size() != 7 || value[0] != '#') {
        return std::nullopt;
    }
    std::uint32_t rgb = 0;
    for (char c : value.substr(1)) {
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        // For "#1A2B3C" each digit shifts in four bits, giving 0x1A2B3C and then 0xFF1A2B3C.
        rgb = (rgb << 4) | static_cast<std::uint32_t>(digit);
    }
    return 0xFF000000u | rgb;
}

// Keys are 1 or 2 chars; packing them into one number keeps lookups cheap.
unsigned KeyOf(std::string_view chars) {
    unsigned key = 0;
    for (char c : chars) {
        // "ab" packs to 0x6162; with one fixed key length, each char has its own byte, so distinct
        // keys never collide.
        key = (key << 8) | static_cast<unsigned char>(c);
    }
    return key;
}

} // namespace

std::optional<Picture> ParseXpm(std::span<const char* const> lines) {
    if (lines.empty() || lines[0] == nullptr) {
        return std::nullopt;
    }
    const std::optional<Header> header = ParseHeader(lines[0]);
    if (!header) {
        return std::nullopt;
    }
    const std::size_t cpp = static_cast<std::size_t>(header->charsPerPixel);
    const std::size_t colors = static_cast<std::size_t>(header->colors);
    const std::size_t rows = static_cast<std::size_t>(header->height);
    // The count must match exactly: trailing lines, such as XPM extensions, are refused.
    if (lines.size() != 1 + colors + rows) {
        return std::nullopt;
    }

    std::unordered_map<unsigned, std::uint32_t> palette;
    for (std::size_t i = 1; i <= colors; ++i) {
        if (lines[i] == nullptr) {
            return std::nullopt;
        }
        const std::string_view line = lines[i];
        // The key is the first cpp chars taken as they are, so a space can be part of it; at least
        // one char must follow it.
        if (line.size() <= cpp) {
            return std::nullopt;
        }
        const std::vector<std::string_view> words = SplitOnSpaces(line.substr(cpp));
        if (words.size() != 2 || words[0] != "c") {
            return std::nullopt;
        }
        const std::optional<std::uint32_t> color = ParseColorValue(words[1]);
        // A second line with the same key fails emplace and ends the parse.
        if (!color || !palette.emplace(KeyOf(line.substr(0, cpp)), *color).second) {
            return std::nullopt;
        }
    }

    Picture picture;
    picture.width = header->width;
    picture.height = header->height;
    const std::size_t width = static_cast<std::size_t>(header->width);
    // At most 1024 x 1024 pixels, by the header's bounds.
    picture.pixels.reserve(width * rows);
    for (std::size_t y = 0; y < rows; ++y) {
        const char* row = lines[1 + colors + y];
        // Each row must be exactly width keys long, with nothing after them.
        if (row == nullptr || std::strlen(row) != width * cpp) {
            return std::nullopt;
        }
        for (std::size_t x = 0; x < width; ++x) {
            const auto found = palette.find(KeyOf(std::string_view(row + x * cpp, cpp)));
            if (found == palette.end()) {
                return std::nullopt;
            }
            picture.pixels.push_back(found->second);
        }
    }
    return picture;
}
