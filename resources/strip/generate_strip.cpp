// Build tool: draws the 200 x 18 spectrum strip and writes it as a baseline JPEG whose decoded
// picture holds the silver border, the black frame and the reference colours exactly.
// Usage: generate_strip OUTPUT.jpg

#include "resources/JpegDecoder.h"

// jpeglib.h needs size_t and FILE declared first; sorted order keeps <cstdio> ahead of it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 18;
constexpr int kQuality = 100;
constexpr int kBlock = 8;
constexpr int kBlocksAcross = (kWidth + kBlock - 1) / kBlock;
constexpr int kBlocksDown = (kHeight + kBlock - 1) / kBlock;
constexpr int kCorrectionRounds = 20000;
constexpr int kStallRounds = 150;
// How far a spectrum sample may be moved from its drawn value to change the rounding of its block.
constexpr int kNudgeLimit = 1;

struct Rgb {
    double r, g, b;
};

struct Stop {
    int column;
    Rgb color;
};

// The saturated hues of rows 8 and 9; between stops the colour is interpolated linearly in RGB.
constexpr std::array<Stop, 8> kSaturated = {{
    {3, {0xE4, 0x2A, 0x2B}},
    {27, {0xEF, 0xD8, 0x00}},
    {63, {0x01, 0xA7, 0x5F}},
    {99, {0x00, 0xB7, 0xEF}},
    {123, {0x2F, 0x47, 0x9D}},
    {135, {0x4F, 0x11, 0x80}},
    {159, {0xC1, 0x00, 0x7F}},
    {195, {0xDD, 0x01, 0x2F}},
}};

// Column 3 at the top row (pastel) and the bottom row (dark). Every other column is lightened and
// darkened the same way: each channel moves the same fraction towards the same target grey.
constexpr Rgb kPastelOfFirst = {0xF1, 0xC0, 0x98};
constexpr Rgb kDarkOfFirst = {0x78, 0x46, 0x47};
constexpr double kPastelTarget = 255.0;
constexpr double kDarkTarget = 80.0;
constexpr Rgb kSilver = {0xC0, 0xC0, 0xC0};

constexpr int kSpectrumLeft = 3, kSpectrumRight = 196, kSpectrumTop = 3, kSpectrumBottom = 14;
constexpr int kSaturatedTop = 8, kSaturatedBottom = 9;

using Ycc = std::array<int, 3>;
using Samples = std::vector<unsigned char>; // Y, Cb, Cr a pixel, row-major

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
Rgb Lerp(const Rgb& a, const Rgb& b, double t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}

Rgb SaturatedAt(int column) {
    if (column <= kSaturated.front().column) {
        return kSaturated.front().color;
    }
    for (std::size_t i = 1; i < kSaturated.size(); ++i) {
        const Stop& a = kSaturated[i - 1];
        const Stop& b = kSaturated[i];
        if (column <= b.column) {
            return Lerp(a.color, b.color, double(column - a.column) / (b.column - a.column));
        }
    }
    return kSaturated.back().color;
}

// Per channel, the fraction of the way from the first column's saturated colour to the target
// that its reference colour has travelled.
Rgb WeightsTowards(const Rgb& reference, double target) {
    const Rgb& s = kSaturated.front().color;
    return {(reference.r - s.r) / (target - s.r), (reference.g - s.g) / (target - s.g),
            (reference.b - s.b) / (target - s.b)};
}

Rgb MoveTowards(const Rgb& c, const Rgb& weights, double target, double t) {
    return {Lerp(c.r, target, weights.r * t), Lerp(c.g, target, weights.g * t),
            Lerp(c.b, target, weights.b * t)};
}

Rgb SpectrumAt(int column, int row) {
    static const Rgb pastel = WeightsTowards(kPastelOfFirst, kPastelTarget);
    static const Rgb dark = WeightsTowards(kDarkOfFirst, kDarkTarget);
    const Rgb s = SaturatedAt(column);
    if (row < kSaturatedTop) {
        return MoveTowards(s, pastel, kPastelTarget,
                           double(kSaturatedTop - row) / (kSaturatedTop - kSpectrumTop));
    }
    if (row > kSaturatedBottom) {
        return MoveTowards(s, dark, kDarkTarget,
                           double(row - kSaturatedBottom) / (kSpectrumBottom - kSaturatedBottom));
    }
    return s;
}

bool IsBorder(int x, int y) {
    return y < kSpectrumTop - 1 || y > kSpectrumBottom + 1 || x < kSpectrumLeft - 1 ||
           x > kSpectrumRight + 1;
}

bool IsSpectrum(int x, int y) {
    return x >= kSpectrumLeft && x <= kSpectrumRight && y >= kSpectrumTop && y <= kSpectrumBottom;
}

Rgb ColorAt(int x, int y) {
    if (IsBorder(x, y)) {
        return kSilver;
    }
    if (IsSpectrum(x, y)) {
        return SpectrumAt(x, y);
    }
    return {0, 0, 0}; // the frame
}

int ToSample(double v) {
    return static_cast<int>(std::clamp(std::lround(v), 0L, 255L));
}

// JFIF's RGB to YCbCr, rounded.
Ycc ToYcc(const Rgb& c) {
    const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
    return {ToSample(luma), ToSample(128 + (c.b - luma) / 1.772),
            ToSample(128 + (c.r - luma) / 1.402)};
}

std::uint32_t Packed(const Rgb& c) {
    return 0xFF000000u | std::uint32_t(ToSample(c.r)) << 16 | std::uint32_t(ToSample(c.g)) << 8 |
           std::uint32_t(ToSample(c.b));
}

// The samples go to the encoder as YCbCr, so that what is coded is exactly what the correction
// below sets.
std::vector<unsigned char> Encode(const Samples& ycc, int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, kQuality, TRUE);
    cinfo.dct_method = JDCT_ISLOW;
    for (int i = 0; i < cinfo.num_components; ++i) {
        cinfo.comp_info[i].h_samp_factor = 1;
        cinfo.comp_info[i].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<unsigned char*>(&ycc[cinfo.next_scanline * width * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The decoded samples before the colour conversion: the quantity the correction steers.
Samples DecodeYcc(const std::vector<unsigned char>& jpeg) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_YCbCr;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    Samples img(std::size_t{cinfo.output_width} * cinfo.output_height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &img[cinfo.output_scanline * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

// The program's own decoder, so the colours are checked as the program will show them.
Picture DecodeAsTheProgramDoes(const std::vector<unsigned char>& jpeg) {
    std::string error;
    std::optional<Picture> picture = DecodeJpeg(jpeg, &error);
    if (!picture) {
        std::fprintf(stderr, "generate_strip: the strip does not decode: %s\n", error.c_str());
        std::exit(1);
    }
    return std::move(*picture);
}

// Not every colour has a YCbCr sample triple that the decoder's integer conversion turns back
// into it, and the one nearest by the formula need not be it. So the candidates around the
// formula's triple are each coded as a flat 8x8 block, which a quality-100 JPEG reproduces
// exactly, and decoded the way the program decodes; the nearest candidate that comes back as
// the colour is its code.
std::optional<Ycc> CodeOf(const Rgb& color) {
    constexpr int radius = 3;
    constexpr int side = 2 * radius + 1;
    constexpr int candidates = side * side * side;
    const Ycc centre = ToYcc(color);
    std::vector<Ycc> tried;
    Samples blocks(std::size_t{candidates} * kBlock * kBlock * 3);
    const int width = candidates * kBlock;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int db = -radius; db <= radius; ++db) {
            for (int dr = -radius; dr <= radius; ++dr) {
                const Ycc code = {std::clamp(centre[0] + dy, 0, 255),
                                  std::clamp(centre[1] + db, 0, 255),
                                  std::clamp(centre[2] + dr, 0, 255)};
                const int left = static_cast<int>(tried.size()) * kBlock;
                for (int y = 0; y < kBlock; ++y) {
                    for (int x = left; x < left + kBlock; ++x) {
                        for (int c = 0; c < 3; ++c) {
                            blocks[(std::size_t(y) * width + x) * 3 + c] =
                                static_cast<unsigned char>(code[c]);
                        }
                    }
                }
                tried.push_back(code);
            }
        }
    }
    const Picture decoded = DecodeAsTheProgramDoes(Encode(blocks, width, kBlock));
    std::optional<Ycc> best;
    int bestDistance = 0;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (decoded.At(static_cast<int>(i) * kBlock, 0) != Packed(color)) {
            continue;
        }
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            distance += std::abs(tried[i][c] - centre[c]);
        }
        if (!best || distance < bestDistance) {
            best = tried[i];
            bestDistance = distance;
        }
    }
    return best;
}

// A pixel whose decoded colour must be exact: the border, the frame and the reference colours.
struct Target {
    int x, y;
    Rgb color;
    Ycc code;
};

std::vector<Target> Targets() {
    struct Reference {
        int x, y;
        Rgb color;
    };
    std::vector<Reference> references;
    for (const Stop& stop : kSaturated) {
        references.push_back({stop.column, kSaturatedTop, stop.color});
    }
    references.push_back({kSpectrumLeft, kSpectrumTop, kPastelOfFirst});
    references.push_back({kSpectrumLeft, kSpectrumBottom, kDarkOfFirst});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (IsBorder(x, y)) {
                references.push_back({x, y, kSilver});
            } else if (!IsSpectrum(x, y)) {
                references.push_back({x, y, {0, 0, 0}});
            }
        }
    }
    std::map<std::uint32_t, std::optional<Ycc>> codes;
    std::vector<Target> targets;
    for (const Reference& r : references) {
        auto [known, added] = codes.try_emplace(Packed(r.color));
        if (added) {
            known->second = CodeOf(r.color);
        }
        const std::optional<Ycc>& code = known->second;
        if (!code) {
            std::fprintf(stderr, "generate_strip: no YCbCr code decodes to #%06X\n",
                         Packed(r.color) & 0xFFFFFF);
            std::exit(1);
        }
        targets.push_back({r.x, r.y, r.color, *code});
    }
    return targets;
}

Samples Draw(const std::vector<Target>& targets) {
    Samples img(std::size_t{kWidth} * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Ycc code = ToYcc(ColorAt(x, y));
            for (int c = 0; c < 3; ++c) {
                img[(std::size_t(y) * kWidth + x) * 3 + c] = static_cast<unsigned char>(code[c]);
            }
        }
    }
    for (const Target& t : targets) {
        for (int c = 0; c < 3; ++c) {
            img[(std::size_t(t.y) * kWidth + t.x) * 3 + c] = static_cast<unsigned char>(t.code[c]);
        }
    }
    return img;
}

std::size_t SampleIndex(int x, int y, int c) {
    return (std::size_t(y) * kWidth + x) * 3 + c;
}

template <typename T>
using PerBlock = std::array<std::array<std::array<T, 3>, kBlocksAcross>, kBlocksDown>;

// A change of one source sample, kept to be undone.
struct Change {
    std::size_t index;
    unsigned char was;
};

// The JPEG round trip rounds each block's coefficients, which moves a decoded sample by a unit
// now and then, most of all in the blocks where the border, the frame and the spectrum meet. So
// the source is corrected by trial. The blocks of a baseline JPEG decode independently, and
// without subsampling so do the components, so every block of every component that still misses
// tries one change of one source sample in the same round, and keeps it unless the block now
// misses by more. A change moves a target sample one unit against its error, or moves any sample
// of the block by a unit, which changes how the block rounds: a target sample freely, a spectrum
// sample within kNudgeLimit of its drawn value. A block that has not come nearer for
// kStallRounds starts again from its drawn samples, its spectrum shaken within the same limit.
class SourceCorrection {
  public:
    explicit SourceCorrection(const std::vector<Target>& targets)
        : targets_(targets), drawn_(Draw(targets)), source_(drawn_),
          targetAt_(std::size_t{kWidth} * kHeight) {
        for (const Target& t : targets_) {
            targetAt_[std::size_t(t.y) * kWidth + t.x] = &t;
        }
        for (auto& row : bestMiss_) {
            for (auto& block : row) {
                block.fill(std::numeric_limits<int>::max());
            }
        }
        Code();
    }

    // The coding whose decoded targets are exact, or nothing after kCorrectionRounds.
    std::optional<std::vector<unsigned char>> Run() {
        for (int round = 0; round < kCorrectionRounds; ++round) {
            if (Exact()) {
                return jpeg_;
            }
            TryChanges();
            RestartStalledBlocks();
        }
        return std::nullopt;
    }

  private:
    bool Exact() const {
        for (const auto& row : miss_) {
            for (const auto& block : row) {
                for (int m : block) {
                    if (m != 0) {
                        return false;
                    }
                }
            }
        }
        return true;
    }

    void Code() {
        jpeg_ = Encode(source_, kWidth, kHeight);
        decoded_ = DecodeYcc(jpeg_);
        miss_ = {};
        for (const Target& t : targets_) {
            for (int c = 0; c < 3; ++c) {
                miss_[t.y / kBlock][t.x / kBlock][c] +=
                    std::abs(decoded_[SampleIndex(t.x, t.y, c)] - t.code[c]);
            }
        }
    }

    std::optional<Change> TryChange(int row, int column, int c) {
        const int x = column * kBlock + int(random_() % kBlock);
        const int y = row * kBlock + int(random_() % kBlock);
        if (y >= kHeight) {
            return std::nullopt;
        }
        const std::size_t i = SampleIndex(x, y, c);
        const Target* target = targetAt_[std::size_t(y) * kWidth + x];
        int step = random_() % 2 == 0 ? 1 : -1;
        if (target != nullptr && decoded_[i] != target->code[c] && random_() % 2 == 0) {
            step = decoded_[i] > target->code[c] ? -1 : 1;
        }
        const int moved = source_[i] + step;
        if (moved < 0 || moved > 255 ||
            (target == nullptr && std::abs(moved - drawn_[i]) > kNudgeLimit)) {
            return std::nullopt;
        }
        const Change change{i, source_[i]};
        source_[i] = static_cast<unsigned char>(moved);
        return change;
    }

    void TryChanges() {
        PerBlock<std::optional<Change>> changes{};
        const PerBlock<int> before = miss_;
        for (int row = 0; row < kBlocksDown; ++row) {
            for (int column = 0; column < kBlocksAcross; ++column) {
                for (int c = 0; c < 3; ++c) {
                    if (before[row][column][c] != 0) {
                        changes[row][column][c] = TryChange(row, column, c);
                    }
                }
            }
        }
        Code();
        bool undone = false;
        for (int row = 0; row < kBlocksDown; ++row) {
            for (int column = 0; column < kBlocksAcross; ++column) {
                for (int c = 0; c < 3; ++c) {
                    const std::optional<Change>& change = changes[row][column][c];
                    if (change && miss_[row][column][c] > before[row][column][c]) {
                        source_[change->index] = change->was;
                        undone = true;
                    }
                }
            }
        }
        if (undone) {
            Code();
        }
    }

    void RestartStalledBlocks() {
        bool restarted = false;
        for (int row = 0; row < kBlocksDown; ++row) {
            for (int column = 0; column < kBlocksAcross; ++column) {
                for (int c = 0; c < 3; ++c) {
                    const int miss = miss_[row][column][c];
                    if (miss < bestMiss_[row][column][c]) {
                        bestMiss_[row][column][c] = miss;
                        stalled_[row][column][c] = 0;
                    } else if (miss > 0 && ++stalled_[row][column][c] > kStallRounds) {
                        Restart(row, column, c);
                        bestMiss_[row][column][c] = std::numeric_limits<int>::max();
                        stalled_[row][column][c] = 0;
                        restarted = true;
                    }
                }
            }
        }
        if (restarted) {
            Code();
        }
    }

    void Restart(int row, int column, int c) {
        for (int y = row * kBlock; y < std::min(kHeight, (row + 1) * kBlock); ++y) {
            for (int x = column * kBlock; x < (column + 1) * kBlock; ++x) {
                const std::size_t i = SampleIndex(x, y, c);
                int sample = drawn_[i];
                if (targetAt_[std::size_t(y) * kWidth + x] == nullptr) {
                    sample += int(random_() % (2 * kNudgeLimit + 1)) - kNudgeLimit;
                }
                source_[i] = static_cast<unsigned char>(std::clamp(sample, 0, 255));
            }
        }
    }

    const std::vector<Target>& targets_;
    const Samples drawn_;
    Samples source_;
    std::vector<const Target*> targetAt_;
    std::vector<unsigned char> jpeg_;
    Samples decoded_;
    PerBlock<int> miss_{};
    PerBlock<int> bestMiss_{};
    PerBlock<int> stalled_{};
    std::minstd_rand random_{1};
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
        return 2;
    }
    const std::vector<Target> targets = Targets();
    const std::optional<std::vector<unsigned char>> jpeg = SourceCorrection(targets).Run();
    if (!jpeg) {
        std::fprintf(stderr, "generate_strip: no coding found that decodes the border, the frame "
                             "and the reference colours exactly\n");
        return 1;
    }
    // The codes were chosen through the program's decoder; this checks the colours themselves.
    const Picture picture = DecodeAsTheProgramDoes(*jpeg);
    for (const Target& t : targets) {
        if (picture.At(t.x, t.y) != Packed(t.color)) {
            std::fprintf(stderr, "generate_strip: (%d,%d) decodes to #%06X, not #%06X\n", t.x, t.y,
                         picture.At(t.x, t.y) & 0xFFFFFF, Packed(t.color) & 0xFFFFFF);
            return 1;
        }
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(jpeg->data(), 1, jpeg->size(), f) != jpeg->size() ||
        std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
