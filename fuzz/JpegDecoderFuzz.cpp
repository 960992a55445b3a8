// The JPEG decoder on any bytes: a picture within its limits, or a refusal; never a crash.

#include "resources/JpegDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<Picture> picture = DecodeJpeg({data, size}, &error);
    if (picture) {
        const auto pixels = static_cast<std::size_t>(picture->width) * picture->height;
        if (picture->width <= 0 || picture->height <= 0 || picture->width > 8192 ||
            picture->height > 8192 || pixels > 4u * 1024 * 1024 || picture->pixels.size() != pixels)
            __builtin_trap();
    }
    return 0;
}
