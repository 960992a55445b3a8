#include "resources/SpectrumStrip.h"

#include <cstddef>

// Defined in the files the build generates: the JPEG from the strip generator, and its pixels
// as the JPEG decoder gave them at build time.
extern const std::uint8_t kSpectrumStripJpeg[];
extern const std::size_t kSpectrumStripJpegSize;
extern const int kSpectrumStripWidth;
extern const int kSpectrumStripHeight;
extern const std::uint32_t kSpectrumStripPixels[];

std::span<const std::uint8_t> SpectrumStripJpeg() {
    return {kSpectrumStripJpeg, kSpectrumStripJpegSize};
}

const Picture& SpectrumStrip() {
    static const Picture strip = [] {
        Picture picture;
        picture.width = kSpectrumStripWidth;
        picture.height = kSpectrumStripHeight;
        const auto count = static_cast<std::size_t>(kSpectrumStripWidth) *
                           static_cast<std::size_t>(kSpectrumStripHeight);
        picture.pixels.assign(kSpectrumStripPixels, kSpectrumStripPixels + count);
        return picture;
    }();
    return strip;
}
