// Walks all 2^24 plain colours. Mismatches are counted rather than asserted one by one so the
// walk stays quick even under the sanitizers; the first bad value goes into the message.

#include "colour/ColorCodes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Counts every failure but formats text only for the first one, so a broken function costs one
// snprintf rather than millions.
struct Mismatches {
    long count = 0;
    std::string first;

    void Note(const char* what, int red, int green, int blue, const std::string& got) {
        // count++ == 0 is true only on the first call; later calls just raise the count.
        if (count++ == 0) {
            // snprintf cuts a long got text to fit the 160 bytes rather than writing past them.
            char text[160];
            std::snprintf(text, sizeof text, "%s for red %d green %d blue %d gave \"%s\"", what,
                          red, green, blue, got.c_str());
            first = text;
        }
    }
};

// Upper-case two-digit hex of every byte, made with snprintf so it shares nothing with the code
// under test.
std::array<std::array<char, 3>, 256> HexBytes() {
    // Each entry holds two digits and the terminator, e.g. 171 gives "AB".
    std::array<std::array<char, 3>, 256> hex{};
    for (int value = 0; value < 256; ++value) {
        std::snprintf(hex[value].data(), hex[value].size(), "%02X", value);
    }
    return hex;
}

// Packed by hand here, apart from MixColor.
constexpr TColor Packed(int red, int green, int blue) {
    // Red goes in bits 0-7, green in 8-15 and blue in 16-23, so Packed(0x12, 0x34, 0x56) is
    // 0x563412.
    return red | green << 8 | blue << 16;
}

struct NamedPlainColor {
    TColor color;
    const char* name;
};

// The sixteen named plain colours, written as 0x00BBGGRR: clRed is 0x000000FF.
constexpr NamedPlainColor kNamedPlainColors[] = {
    {0x00000000, "clBlack"}, {0x00000080, "clMaroon"},  {0x00008000, "clGreen"},
    {0x00008080, "clOlive"}, {0x00800000, "clNavy"},    {0x00800080, "clPurple"},
    {0x00808000, "clTeal"},  {0x00808080, "clGray"},    {0x00C0C0C0, "clSilver"},
    {0x000000FF, "clRed"},   {0x0000FF00, "clLime"},    {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"},  {0x00FF00FF, "clFuchsia"}, {0x00FFFF00, "clAqua"},
    {0x00FFFFFF, "clWhite"},
};

// The name of a plain colour that has one, else null.
const char* NameOfPlainColor(TColor color) {
    for (const NamedPlainColor& named : kNamedPlainColors) {
        if (named.color == color) {
            return named.name;
        }
    }
    return nullptr;
}

TEST(AllPlainColors, MixAndSplitAreInverse) {
    Mismatches mismatches;
    // Blue outermost and red innermost, the same order the next test uses to patch its expected
    // texts.
    for (int blue = 0; blue < 256; ++blue) {
        for (int green = 0; green < 256; ++green) {
            for (int red = 0; red < 256; ++red) {
                const TColor packed = Packed(red, green, blue);
                const TColor mixed = MixColor(red, green, blue);
                if (mixed != packed) {
                    mismatches.Note("MixColor", red, green, blue, std::to_string(mixed));
                }
                const TRgb split = SplitColor(packed);
                if (split != TRgb{red, green, blue}) {
                    mismatches.Note("SplitColor", red, green, blue,
                                    std::to_string(split.red) + "," + std::to_string(split.green) +
                                        "," + std::to_string(split.blue));
                }
                // The round trip is checked on its own. A failure here is reported with an empty
                // got text.
                if (MixColor(split.red, split.green, split.blue) != packed) {
                    mismatches.Note("MixColor(SplitColor)", red, green, blue, "");
                }
            }
        }
    }
    EXPECT_EQ(mismatches.count, 0) << "first: " << mismatches.first;
}

TEST(AllPlainColors, UnnamedColorsShowTheirHexValue) {
    const auto hex = HexBytes();
    // Templates patched in place, each loop level rewriting only its own two characters. In html,
    // red sits at 1, green at 3 and blue at 5. In the constant "$00BBGGRR", blue sits at 3, green
    // at 5 and red at 7.
    char html[] = "#RRGGBB";
    char constant[] = "$00BBGGRR";
    Mismatches mismatches;
    // Counted from what the program answers, so a name given to a colour outside the table shows.
    long namedByProgram = 0;
    for (int blue = 0; blue < 256; ++blue) {
        std::memcpy(html + 5, hex[blue].data(), 2);
        std::memcpy(constant + 3, hex[blue].data(), 2);
        for (int green = 0; green < 256; ++green) {
            std::memcpy(html + 3, hex[green].data(), 2);
            std::memcpy(constant + 5, hex[green].data(), 2);
            for (int red = 0; red < 256; ++red) {
                std::memcpy(html + 1, hex[red].data(), 2);
                std::memcpy(constant + 7, hex[red].data(), 2);
                const TColor color = Packed(red, green, blue);
                const std::string htmlCode = ColorToHtmlCode(color);
                if (htmlCode != html) {
                    mismatches.Note("ColorToHtmlCode", red, green, blue, htmlCode);
                }
                const std::string constantCode = ColorToDelphiCode(color);
                // Any answer that does not start with '$', empty included, counts as a name.
                if (constantCode.empty() || constantCode[0] != '$') {
                    ++namedByProgram;
                }
                // A table colour must give exactly its table name. Every other colour must give
                // the patched $00BBGGRR text, e.g. red 18, green 52, blue 86 gives "$00563412".
                if (const char* name = NameOfPlainColor(color)) {
                    if (constantCode != name) {
                        mismatches.Note("ColorToDelphiCode (named)", red, green, blue,
                                        constantCode);
                    }
                } else if (constantCode != constant) {
                    mismatches.Note("ColorToDelphiCode", red, green, blue, constantCode);
                }
            }
        }
    }
    // 16 is the table's size. Together with the checks per colour above, this means the program
    // names exactly the table's colours and no others.
    EXPECT_EQ(namedByProgram, 16) << "plain colours that get a name instead of a hex value";
    EXPECT_EQ(mismatches.count, 0) << "first: " << mismatches.first;
}

} // namespace
