/*
 * Builds damaged copies of the built-in spectrum strip JPEG and checks that DecodeJpeg gives each
 * a defined outcome. The copies are cut short, replaced by seeded random bytes, patched in the
 * frame header's size fields, or overwritten inside the entropy-coded scan. Each copy must be
 * refused with an error that starts with "JPEG: " and says more. Only scan damage may instead
 * decode, and then only to the full 200 by 18 picture. A second test checks that the error names
 * the reason for an oversize picture and for data that is not a JPEG.
 */
#include "resources/JpegDecoder.h"
#include "resources/SpectrumStrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Strip() {
    const std::span<const std::uint8_t> jpeg = SpectrumStripJpeg();
    return Bytes(jpeg.begin(), jpeg.end());
}

Bytes TruncatedStrip(std::size_t length) {
    Bytes bytes = Strip();
    bytes.resize(length);
    return bytes;
}

std::size_t ScanDataStart(const Bytes& jpeg) {
    // The search starts at 2 to step over the start-of-image marker. The bound i + 3 < size keeps
    // the two length bytes after a 0xFF 0xDA readable.
    for (std::size_t i = 2; i + 3 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) {
            // The scan header's length counts its own two length bytes, so a marker at 100 with
            // length 12 puts the first entropy-coded byte at 100 + 2 + 12 = 114.
            return i + 2 + ((std::size_t{jpeg[i + 2]} << 8) | jpeg[i + 3]);
        }
    }
    // Zero means no scan marker was found. Callers then treat the whole file as scan data.
    return 0;
}

Bytes Garbage(std::size_t length, bool withStartOfImage) {
    // A fixed seed gives the same bytes on every run, so the outcome of each case is repeatable.
    std::minstd_rand random(42);
    Bytes bytes(length);
    for (std::uint8_t& b : bytes) {
        b = static_cast<std::uint8_t>(random());
    }
    if (withStartOfImage) {
        // These bytes let the decoder past its first check. The caller must ask for at least two
        // bytes.
        bytes[0] = 0xFF;
        bytes[1] = 0xD8;
    }
    return bytes;
}

// The strip with `count` bytes of its entropy-coded data overwritten from the middle on.
Bytes CorruptedScan(std::size_t count, std::uint8_t value) {
    Bytes bytes = Strip();
    const std::size_t start = ScanDataStart(bytes);
    // The point is halfway between the scan start and the file end, for example 600 + (1400 - 600)
    // / 2 = 1000. The count must keep the overwritten run inside the file.
    const std::size_t middle = start + (bytes.size() - start) / 2;
    for (std::size_t i = middle; i < middle + count; ++i) {
        bytes[i] = value;
    }
    return bytes;
}

Bytes WithSize(int width, int height) {
    Bytes bytes = Strip();
    // In a baseline frame header the marker and length take four bytes and precision one, then
    // come height and width, two big-endian bytes each. Only the first such header is patched, and
    // 8193 becomes 0x20 0x01.
    for (std::size_t i = 2; i + 8 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = static_cast<std::uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<std::uint8_t>(height);
            bytes[i + 7] = static_cast<std::uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<std::uint8_t>(width);
            break;
        }
    }
    return bytes;
}

// Damage that libjpeg notices is refused. Damage inside the entropy-coded data can also decode
// to valid codes by chance: then the result is a picture of the full size, never a crash.
enum class Outcome { Refused, RefusedOrFullSize };

struct Case {
    const char* name;
    std::function<Bytes()> bytes;
    Outcome outcome;
};

TEST(JpegDecoder, DamagedInputHasADefinedOutcome) {
    const std::size_t size = Strip().size();
    const Case cases[] = {
        {"empty", [] { return Bytes(); }, Outcome::Refused},
        {"start of image only", [] { return TruncatedStrip(2); }, Outcome::Refused},
        {"cut in the headers", [] { return TruncatedStrip(40); }, Outcome::Refused},
        {"cut at the start of the scan",
         [] {
             const Bytes strip = Strip();
             return TruncatedStrip(ScanDataStart(strip));
         },
         Outcome::Refused},
        {"cut in the middle of the scan", [size] { return TruncatedStrip(size / 2); },
         Outcome::Refused},
        {"end of image marker missing", [size] { return TruncatedStrip(size - 2); },
         Outcome::Refused},
        {"garbage", [] { return Garbage(4096, false); }, Outcome::Refused},
        {"garbage after a start of image", [] { return Garbage(4096, true); }, Outcome::Refused},
        {"end of image in the middle of the scan",
         [] {
             Bytes bytes = CorruptedScan(1, 0xFF);
             // CorruptedScan put 0xFF at the middle of the scan. Setting the next byte to 0xD9
             // makes an end-of-image marker there, at the same middle recomputed.
             bytes[ScanDataStart(bytes) + (bytes.size() - ScanDataStart(bytes)) / 2 + 1] = 0xD9;
             return bytes;
         },
         Outcome::Refused},
        {"zero height", [] { return WithSize(200, 0); }, Outcome::Refused},
        {"absurd size", [] { return WithSize(65000, 65000); }, Outcome::Refused},
        {"one column too wide", [] { return WithSize(8193, 18); }, Outcome::Refused},
        {"scan bytes zeroed", [] { return CorruptedScan(64, 0x00); }, Outcome::RefusedOrFullSize},
        {"scan bytes set", [] { return CorruptedScan(64, 0xA5); }, Outcome::RefusedOrFullSize},
        {"one scan byte changed", [] { return CorruptedScan(1, 0x55); },
         Outcome::RefusedOrFullSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = c.bytes();
        std::string error;
        const std::optional<Picture> picture = DecodeJpeg(bytes, &error);
        // Without an error string the outcome is the same.
        EXPECT_EQ(DecodeJpeg(bytes).has_value(), picture.has_value());
        if (picture) {
            EXPECT_EQ(c.outcome, Outcome::RefusedOrFullSize) << "decoded damaged data";
            // Scan damage can only change pixel values, so a picture that decodes must keep the
            // frame's dimensions.
            EXPECT_EQ(picture->width, 200);
            EXPECT_EQ(picture->height, 18);
            EXPECT_EQ(picture->pixels.size(), 200u * 18u);
        } else {
            // An rfind at position 0 tests for a prefix. The size check below demands text after
            // the six-character prefix.
            EXPECT_EQ(error.rfind("JPEG: ", 0), 0u) << error;
            EXPECT_GT(error.size(), 6u);
        }
    }
}

TEST(JpegDecoder, SaysWhyAPictureIsRefused) {
    std::string error;
    EXPECT_FALSE(DecodeJpeg(WithSize(65000, 65000), &error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    // Garbage without the start-of-image flag does not force the 0xFF 0xD8 opening bytes.
    EXPECT_FALSE(DecodeJpeg(Garbage(100, false), &error));
    EXPECT_NE(error.find("Not a JPEG file"), std::string::npos) << error;
}

} // namespace
