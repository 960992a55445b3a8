#include "portal/PortalResponse.h"

#include "colour/ColorCodes.h"
#include "dbus/SdBusLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// A colour pick's answer carries one or two entries; a peer that sends thousands is not a
// portal, and reading on would only cost time.
constexpr int kMaxEntries = 32;

int ComponentToByte(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

bool InRange(double value) {
    return std::isfinite(value) && value >= -kPortalComponentSlack &&
           value <= 1.0 + kPortalComponentSlack;
}

// Reads the value of the "color" entry: a variant holding exactly (ddd).
bool ReadColor(const SdBusLibrary& bus, sd_bus_message* signal, TColor* color) {
    char type = 0;
    const char* contents = nullptr;
    if (bus.message_peek_type(signal, &type, &contents) <= 0 || type != 'v' ||
        contents == nullptr || std::strcmp(contents, "(ddd)") != 0) {
        return false;
    }
    double red = 0;
    double green = 0;
    double blue = 0;
    return bus.message_read(signal, "v", "(ddd)", &red, &green, &blue) >= 0 &&
           PortalComponentsToColor(red, green, blue, color);
}

} // namespace

bool PortalComponentsToColor(double red, double green, double blue, TColor* color) {
    if (!InRange(red) || !InRange(green) || !InRange(blue)) {
        return false;
    }
    *color = MixColor(ComponentToByte(red), ComponentToByte(green), ComponentToByte(blue));
    return true;
}

PortalResponse ReadPortalResponse(const SdBusLibrary& bus, sd_bus_message* signal) {
    const PortalResponse notAColor;
    const char* signature = bus.message_get_signature(signal, 1);
    if (signature == nullptr || std::strcmp(signature, "ua{sv}") != 0) {
        return notAColor;
    }
    std::uint32_t code = 0;
    if (bus.message_read(signal, "u", &code) < 0) {
        return notAColor;
    }
    if (code == 1) {
        return {PortalResponseKind::Cancelled, clBlack};
    }
    if (code == 2) {
        return {PortalResponseKind::EndedWithoutColor, clBlack};
    }
    if (code != 0 || bus.message_enter_container(signal, 'a', "{sv}") <= 0) {
        return notAColor;
    }
    bool found = false;
    TColor color = clBlack;
    for (int entries = 0;; ++entries) {
        const int entered = bus.message_enter_container(signal, 'e', "sv");
        if (entered < 0) {
            return notAColor;
        }
        if (entered == 0) {
            break; // the end of the dictionary
        }
        const char* key = nullptr;
        if (entries == kMaxEntries || bus.message_read(signal, "s", &key) < 0 || key == nullptr) {
            return notAColor;
        }
        if (std::strcmp(key, "color") == 0) {
            // Two colours in one answer: neither can be trusted to be the one meant.
            if (found || !ReadColor(bus, signal, &color)) {
                return notAColor;
            }
            found = true;
        } else if (bus.message_skip(signal, "v") < 0) {
            return notAColor;
        }
        if (bus.message_exit_container(signal) < 0) {
            return notAColor;
        }
    }
    if (!found) {
        return notAColor;
    }
    return {PortalResponseKind::Picked, color};
}

std::string ShortBusText(std::string_view text, std::size_t maxBytes) {
    std::string shown;
    const bool cut = text.size() > maxBytes;
    std::size_t length = std::min(text.size(), maxBytes);
    // Back to the start of a character: never half of a UTF-8 sequence.
    if (cut) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        shown += byte < 0x20 || byte == 0x7F ? ' ' : static_cast<char>(byte);
    }
    if (cut) {
        shown += "...";
    }
    return shown;
}
