#include "colour/ColorCodes.h"

#include "colour/ColorNames.h"

#include <charconv>
#include <cstdint>

// These run for every slider position, so they write into small stack buffers and build each
// string once, with no streams or locale in the way.

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the low 8 bits of value as two hex digits at out.
void WriteHexByte(char* out, std::uint32_t value) {
    out[0] = kHexDigits[(value >> 4) & 0xF];
    out[1] = kHexDigits[value & 0xF];
}

// Writes red, green, blue as six hex digits at out.
void WriteHexTriple(char* out, TColor color) {
    const TRgb rgb = SplitColor(color);
    WriteHexByte(out, static_cast<std::uint32_t>(rgb.red));
    WriteHexByte(out + 2, static_cast<std::uint32_t>(rgb.green));
    WriteHexByte(out + 4, static_cast<std::uint32_t>(rgb.blue));
}

} // namespace

TColor MixColor(int red, int green, int blue) {
    return (red & 0xFF) + (green & 0xFF) * 0x100 + (blue & 0xFF) * 0x10000;
}

TRgb SplitColor(TColor color) {
    const auto bits = static_cast<std::uint32_t>(color);
    return {static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
            static_cast<int>((bits >> 16) & 0xFF)};
}

std::string ColorToHexTriple(TColor color) {
    char text[6];
    WriteHexTriple(text, color);
    return std::string(text, sizeof text);
}

std::string ColorToHtmlCode(TColor color) {
    char text[7];
    text[0] = '#';
    WriteHexTriple(text + 1, color);
    return std::string(text, sizeof text);
}

std::string ComponentToText(int component) {
    // Room for any int, sign included, so every input gets its plain decimal.
    char text[12];
    const auto result = std::to_chars(text, text + sizeof text, component);
    return std::string(text, result.ptr);
}

std::string ColorToDelphiCode(TColor color) {
    if (const std::string_view name = ColorConstantName(color); !name.empty()) {
        return std::string(name);
    }
    const auto bits = static_cast<std::uint32_t>(color);
    char text[9];
    text[0] = '$';
    for (int byte = 0; byte < 4; ++byte) {
        WriteHexByte(text + 1 + 2 * byte, bits >> (8 * (3 - byte)));
    }
    return std::string(text, sizeof text);
}
