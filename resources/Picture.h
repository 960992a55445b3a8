#pragma once

#include <cstdint>
#include <vector>

// A decoded picture, independent of any toolkit or window system.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t>
        pixels; // 0xAARRGGBB row-major; alpha 0 = transparent (mask), 255 = opaque

    // Caller keeps 0 <= x < width and 0 <= y < height.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    static constexpr std::uint8_t Alpha(std::uint32_t p) { return p >> 24; }
    static constexpr std::uint8_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
    static constexpr std::uint8_t Green(std::uint32_t p) { return (p >> 8) & 0xFF; }
    static constexpr std::uint8_t Blue(std::uint32_t p) { return p & 0xFF; }
};
