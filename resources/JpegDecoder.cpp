#include "resources/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first; sorted order keeps <cstdio> ahead of it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

namespace {

constexpr unsigned kMaxSide = 8192;
constexpr unsigned long kMaxPixels = 1ul << 22;

// libjpeg's default handlers print to stderr and call exit(); ours jump back to the caller with
// the message instead.
struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void Fail(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    cinfo->err->format_message(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Level -1 is a warning about damaged data, which would otherwise be patched over with grey;
// higher levels are trace output, which we drop.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        Fail(cinfo);
    }
}

// Every object that lives across the setjmp belongs to the caller, so the longjmp leaves nothing
// here in an indeterminate state and skips no destructor.
bool Decode(jpeg_decompress_struct& cinfo, ErrorManager& errors, std::span<const std::uint8_t> data,
            Picture& picture, std::vector<JSAMPLE>& row) {
    if (setjmp(errors.jump)) {
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > kMaxSide || cinfo.image_height > kMaxSide ||
        static_cast<unsigned long>(cinfo.image_width) * cinfo.image_height > kMaxPixels) {
        std::snprintf(errors.message, sizeof errors.message, "picture too large: %u x %u",
                      cinfo.image_width, cinfo.image_height);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    picture.width = static_cast<int>(cinfo.output_width);
    picture.height = static_cast<int>(cinfo.output_height);
    picture.pixels.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height);
    row.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_components);
    while (cinfo.output_scanline < cinfo.output_height) {
        const std::size_t y = cinfo.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        std::uint32_t* out = &picture.pixels[y * cinfo.output_width];
        for (std::size_t x = 0; x < cinfo.output_width; ++x) {
            const JSAMPLE* p = &row[x * 3];
            out[x] = 0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

} // namespace

std::optional<Picture> DecodeJpeg(std::span<const std::uint8_t> data, std::string* error) {
    if (data.empty()) {
        if (error) {
            *error = "JPEG: no data";
        }
        return std::nullopt;
    }
    // Zeroed, so that destroying it is safe even when creating it failed.
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = Fail;
    errors.pub.emit_message = OnMessage;
    Picture picture;
    std::vector<JSAMPLE> row;
    const bool decoded = Decode(cinfo, errors, data, picture, row);
    jpeg_destroy_decompress(&cinfo);
    if (!decoded) {
        if (error) {
            *error = std::string("JPEG: ") + errors.message;
        }
        return std::nullopt;
    }
    return picture;
}
