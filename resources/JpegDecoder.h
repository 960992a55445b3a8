#pragma once

#include "resources/Picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Decodes a JPEG held in memory into opaque 0xFFRRGGBB pixels. Damaged data is refused rather
// than shown in part: an empty, truncated or corrupt buffer, a picture wider or taller than
// 8192 pixels or larger than 4 Mpixels, or anything libjpeg warns about gives nullopt, with the
// reason in *error when error is given.
std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> data, std::string* error = nullptr);
