#include "resources/SpectrumStrip.h"

#include "resources/JpegDecoder.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// Defined in the file the build generates from the strip generator's output.
extern const std::uint8_t kSpectrumStripJpeg[];
extern const std::size_t kSpectrumStripJpegSize;

std::span<const std::uint8_t> SpectrumStripJpeg() {
    return {kSpectrumStripJpeg, kSpectrumStripJpegSize};
}

const Picture& SpectrumStrip() {
    static const Picture strip = [] {
        std::string error;
        std::optional<Picture> decoded = DecodeJpeg(SpectrumStripJpeg(), &error);
        if (!decoded) {
            // The JPEG is generated and compiled in, so this is a build fault.
            std::fprintf(stderr, "tincturo: the built-in spectrum strip does not decode: %s\n",
                         error.c_str());
            std::abort();
        }
        return std::move(*decoded);
    }();
    return strip;
}
