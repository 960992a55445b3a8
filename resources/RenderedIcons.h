#pragma once

#include <cstddef>
#include <cstdint>

// The program icon rendered from its SVG at build time (embed_icons), smallest first.
struct RenderedIcon {
    int width;
    int height;
    const std::uint32_t* pixels; // 0xAARRGGBB, row-major, straight alpha
};

extern const RenderedIcon kRenderedIcons[];
extern const std::size_t kRenderedIconCount;
