#pragma once

#include <cstdint>
#include <span>

// One size of the program icon: a view of pixels compiled in or decoded once, never a copy.
struct WindowIcon {
    int width = 0;
    int height = 0;
    std::span<const std::uint32_t> pixels; // 0xAARRGGBB row-major, straight alpha

    // Caller keeps 0 <= x < width and 0 <= y < height.
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The program icon in every size a window offers the task bar and switchers (_NET_WM_ICON):
// 16, 32, 48 and 64 pixels, smallest first. The 32-pixel one is the window icon itself; the
// others are rendered from the scalable icon.
std::span<const WindowIcon> WindowIcons();
