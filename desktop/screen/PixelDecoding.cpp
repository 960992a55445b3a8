/*
 * Decodes a true-colour pixel. Each mask's channel is shifted down to bit 0 and widened or
 * narrowed to 8 bits by ScaleChannelTo8Bits, and MixColor joins the three results.
 */
#include "desktop/screen/PixelDecoding.h"

#include "colour/ColorCodes.h"

#include <bit>

int ScaleChannelTo8Bits(unsigned long value, int bits) {
    if (bits < 1 || bits > 32) {
        return 0;
    }
    const unsigned long channel = value & ((1ul << bits) - 1);
    if (bits >= 8) {
        return static_cast<int>(channel >> (bits - 8));
    }
    // Repeat the pattern until at least 8 bits are filled, then keep the top 8.
    unsigned long repeated = 0;
    int filled = 0;
    // For 3 bits and value 5 (101), three passes give 101101101 (9 bits); shifting right by 1
    // leaves 10110110, which is 182.
    while (filled < 8) {
        repeated = (repeated << bits) | channel;
        filled += bits;
    }
    return static_cast<int>(repeated >> (filled - 8));
}

namespace {

int ExtractChannel(unsigned long pixel, unsigned long mask) {
    return ScaleChannelTo8Bits((pixel & mask) >> std::countr_zero(mask), std::popcount(mask));
}

} // namespace

TColor DecodeMaskedPixel(unsigned long pixel, unsigned long redMask, unsigned long greenMask,
                         unsigned long blueMask) {
    // ExtractChannel needs a mask with at least one bit set to find where its channel starts, so
    // empty masks are rejected first.
    if (redMask == 0 || greenMask == 0 || blueMask == 0) {
        return clUnreadablePixel;
    }
    return MixColor(ExtractChannel(pixel, redMask), ExtractChannel(pixel, greenMask),
                    ExtractChannel(pixel, blueMask));
}
