// Build tool: draws the 200 x 18 spectrum strip and writes it as a baseline JPEG.
// Usage: generate_strip OUTPUT.jpg

// jpeglib.h needs size_t and FILE declared first; sorted order keeps <cstdio> ahead of it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 18;
constexpr int kQuality = 100;
constexpr int kBlock = 8;
constexpr int kBlocksAcross = (kWidth + kBlock - 1) / kBlock;
constexpr int kBlocksDown = (kHeight + kBlock - 1) / kBlock;
constexpr int kSearchRounds = 200;

struct Rgb {
    double r, g, b;
};

struct Stop {
    int column;
    Rgb colour;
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

constexpr int kSpectrumLeft = 3, kSpectrumRight = 196, kSpectrumTop = 3, kSpectrumBottom = 14;
constexpr int kSaturatedTop = 8, kSaturatedBottom = 9;

// Silver #C0C0C0 in YCbCr: a grey has no chroma.
constexpr std::array<int, 3> kSilverYcc = {0xC0, 128, 128};

using Image = std::vector<unsigned char>; // 3 samples a pixel, row-major

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
Rgb Lerp(const Rgb& a, const Rgb& b, double t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t)};
}

Rgb SaturatedAt(int column) {
    if (column <= kSaturated.front().column) {
        return kSaturated.front().colour;
    }
    for (std::size_t i = 1; i < kSaturated.size(); ++i) {
        const Stop& a = kSaturated[i - 1];
        const Stop& b = kSaturated[i];
        if (column <= b.column) {
            return Lerp(a.colour, b.colour, double(column - a.column) / (b.column - a.column));
        }
    }
    return kSaturated.back().colour;
}

// Per channel, the fraction of the way from the first column's saturated colour to the target
// that its reference colour has travelled.
Rgb WeightsTowards(const Rgb& reference, double target) {
    const Rgb& s = kSaturated.front().colour;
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

unsigned char ToByte(double v) {
    return static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
}

Rgb ColourAt(int x, int y) {
    if (IsBorder(x, y)) {
        return {0xC0, 0xC0, 0xC0};
    }
    if (x >= kSpectrumLeft && x <= kSpectrumRight && y >= kSpectrumTop && y <= kSpectrumBottom) {
        return SpectrumAt(x, y);
    }
    return {0, 0, 0}; // the frame
}

// JFIF's RGB to YCbCr; the samples go to the encoder as they are, so the search below controls
// exactly what is coded.
Image DrawYcc() {
    Image img(kWidth * kHeight * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgb c = ColourAt(x, y);
            const double luma = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            unsigned char* p = &img[(y * kWidth + x) * 3];
            p[0] = ToByte(luma);
            p[1] = ToByte(128 + (c.b - luma) / 1.772);
            p[2] = ToByte(128 + (c.r - luma) / 1.402);
        }
    }
    return img;
}

std::vector<unsigned char> Encode(const Image& ycc) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = kWidth;
    cinfo.image_height = kHeight;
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
        JSAMPROW row = const_cast<unsigned char*>(&ycc[cinfo.next_scanline * kWidth * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Image DecodeYcc(const std::vector<unsigned char>& jpeg) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_YCbCr;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&cinfo);
    Image img(kWidth * kHeight * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &img[cinfo.output_scanline * kWidth * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return img;
}

// How far the decoded border samples of each block and component are from silver; each block
// of each component decodes on its own, so each can be searched on its own.
using BlockMiss = std::array<std::array<std::array<int, 3>, kBlocksAcross>, kBlocksDown>;

BlockMiss MeasureMiss(const Image& decoded) {
    BlockMiss miss{};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (IsBorder(x, y)) {
                for (int c = 0; c < 3; ++c) {
                    miss[y / kBlock][x / kBlock][c] +=
                        std::abs(decoded[(y * kWidth + x) * 3 + c] - kSilverYcc[c]);
                }
            }
        }
    }
    return miss;
}

int TotalMiss(const BlockMiss& miss) {
    int total = 0;
    for (const auto& row : miss) {
        for (const auto& block : row) {
            for (int m : block) {
                total += m;
            }
        }
    }
    return total;
}

// The coefficients of an encoded picture, held open so that single coefficients can be changed and
// the picture coded again without a new DCT.
class Coefficients {
  public:
    explicit Coefficients(const std::vector<unsigned char>& jpeg) : jpeg_(jpeg) {
        in_.err = jpeg_std_error(&err_);
        jpeg_create_decompress(&in_);
        jpeg_mem_src(&in_, jpeg_.data(), jpeg_.size());
        jpeg_read_header(&in_, TRUE);
        arrays_ = jpeg_read_coefficients(&in_);
    }
    ~Coefficients() { jpeg_destroy_decompress(&in_); }
    Coefficients(const Coefficients&) = delete;
    Coefficients& operator=(const Coefficients&) = delete;

    JCOEF& At(int component, int blockRow, int blockColumn, int k) {
        JBLOCKARRAY row = in_.mem->access_virt_barray(reinterpret_cast<j_common_ptr>(&in_),
                                                      arrays_[component], blockRow, 1, TRUE);
        return row[0][blockColumn][k];
    }

    std::vector<unsigned char> Write() {
        jpeg_compress_struct out;
        jpeg_error_mgr err;
        out.err = jpeg_std_error(&err);
        jpeg_create_compress(&out);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&out, &buffer, &size);
        jpeg_copy_critical_parameters(&in_, &out);
        jpeg_write_coefficients(&out, arrays_);
        jpeg_finish_compress(&out);
        jpeg_destroy_compress(&out);
        std::vector<unsigned char> bytes(buffer, buffer + size);
        std::free(buffer);
        return bytes;
    }

  private:
    std::vector<unsigned char> jpeg_;
    jpeg_decompress_struct in_;
    jpeg_error_mgr err_;
    jvirt_barray_ptr* arrays_ = nullptr;
};

struct Step {
    int k = -1; // no step
    int by = 0;
};

template <typename T>
using PerBlock = std::array<std::array<std::array<T, 3>, kBlocksAcross>, kBlocksDown>;

// Adds `by` to coefficient k of every block and component that still misses.
void StepWhereMissing(Coefficients& coefficients, const BlockMiss& miss, int k, int by) {
    for (int row = 0; row < kBlocksDown; ++row) {
        for (int column = 0; column < kBlocksAcross; ++column) {
            for (int c = 0; c < 3; ++c) {
                if (miss[row][column][c] > 0) {
                    JCOEF& coefficient = coefficients.At(c, row, column, k);
                    coefficient = static_cast<JCOEF>(coefficient + by);
                }
            }
        }
    }
}

// The 8x8 blocks along the top and the ends hold border, frame and spectrum together, and the DCT
// round trip moves their border samples by a unit now and then. A search on the quantised
// coefficients of those blocks finds a coding whose decoded border is exactly silver: one
// coefficient step moves a sample by at most a quarter unit, so the frame and the spectrum stay as
// they were to within about a unit. The blocks of the bottom rows are all border and come out
// exact. Each round tries every single step everywhere at once (the blocks decode independently)
// and takes, per block, the best step, or when none helps, a random one that does no harm.
std::vector<unsigned char> EncodeWithExactBorder(int& remainingMiss) {
    Coefficients coefficients(Encode(DrawYcc()));
    std::vector<unsigned char> jpeg = coefficients.Write();
    BlockMiss miss = MeasureMiss(DecodeYcc(jpeg));
    std::minstd_rand random(1);
    for (int round = 0; round < kSearchRounds && TotalMiss(miss) > 0; ++round) {
        BlockMiss bestMiss = miss;
        PerBlock<Step> best{};
        PerBlock<Step> harmless{};
        PerBlock<int> harmlessCount{};
        for (int k = 0; k < DCTSIZE2; ++k) {
            for (int by : {1, -1}) {
                StepWhereMissing(coefficients, miss, k, by);
                const BlockMiss tried = MeasureMiss(DecodeYcc(coefficients.Write()));
                StepWhereMissing(coefficients, miss, k, -by);
                for (int row = 0; row < kBlocksDown; ++row) {
                    for (int column = 0; column < kBlocksAcross; ++column) {
                        for (int c = 0; c < 3; ++c) {
                            if (miss[row][column][c] == 0) {
                                continue;
                            }
                            const int t = tried[row][column][c];
                            if (t < bestMiss[row][column][c]) {
                                bestMiss[row][column][c] = t;
                                best[row][column][c] = {k, by};
                            } else if (t == miss[row][column][c] &&
                                       random() % ++harmlessCount[row][column][c] == 0) {
                                harmless[row][column][c] = {k, by};
                            }
                        }
                    }
                }
            }
        }
        for (int row = 0; row < kBlocksDown; ++row) {
            for (int column = 0; column < kBlocksAcross; ++column) {
                for (int c = 0; c < 3; ++c) {
                    const Step& step = best[row][column][c].k >= 0 ? best[row][column][c]
                                                                   : harmless[row][column][c];
                    if (step.k >= 0) {
                        JCOEF& coefficient = coefficients.At(c, row, column, step.k);
                        coefficient = static_cast<JCOEF>(coefficient + step.by);
                    }
                }
            }
        }
        jpeg = coefficients.Write();
        miss = MeasureMiss(DecodeYcc(jpeg));
    }
    remainingMiss = TotalMiss(miss);
    return jpeg;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.jpg\n", argv[0]);
        return 2;
    }
    int remainingMiss = 0;
    const std::vector<unsigned char> jpeg = EncodeWithExactBorder(remainingMiss);
    if (remainingMiss != 0) {
        std::fprintf(stderr, "generate_strip: the border misses silver by %d in all\n",
                     remainingMiss);
    }
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(jpeg.data(), 1, jpeg.size(), f) != jpeg.size() || std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
