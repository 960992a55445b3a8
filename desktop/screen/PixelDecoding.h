#pragma once

#include "colour/TColor.h"

// Turning a true-colour pixel value into a colour; pure, no X connection needed.

// A channel of `bits` bits (1 to 32) widened or narrowed to 8 bits: narrower channels repeat
// their bit pattern (so full intensity stays 255 and 5-bit 16 becomes 0x84), wider ones keep
// their top 8 bits. 0 for bits outside 1..32.
int ScaleChannelTo8Bits(unsigned long value, int bits);

// The colour 0x00BBGGRR of a pixel whose channels sit under the three masks (each one run of
// bits). clUnreadablePixel when a mask is empty.
TColor DecodeMaskedPixel(unsigned long pixel, unsigned long redMask, unsigned long greenMask,
                         unsigned long blueMask);
