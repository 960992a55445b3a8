/*
 * Reads only the pick's own arguments from argv and leaves any others alone unless --pick is
 * present. One pass stops at the first bad format and records the chosen format and the first
 * argument that is neither --pick nor a format. The checks after it reject a format without
 * --pick, or a stray argument with it.
 */
#include "app/PickCommandLine.h"

#include <optional>
#include <string_view>

namespace {

constexpr std::string_view kPick = "--pick";
constexpr std::string_view kFormat = "--format";

std::optional<PickFormat> FormatNamed(std::string_view name) {
    if (name == "html") {
        return PickFormat::Html;
    }
    if (name == "delphi") {
        return PickFormat::Delphi;
    }
    if (name == "rgb") {
        return PickFormat::Rgb;
    }
    if (name == "all") {
        return PickFormat::All;
    }
    return std::nullopt;
}

} // namespace

PickCommandLine ParsePickCommandLine(int argc, const char* const* argv) {
    PickCommandLine result;
    bool formatGiven = false;
    std::string stray;
    for (int i = 1; i < argc && result.error.empty(); ++i) {
        // A null entry reads as an empty argument and so can become the stray one.
        const std::string_view argument = argv[i] != nullptr ? argv[i] : "";
        if (argument == kPick) {
            result.requested = true;
            continue;
        }
        std::optional<std::string_view> name;
        if (argument == kFormat) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                result.error = "--format needs a format: html, delphi, rgb or all";
                break;
            }
            name = argv[++i];
        } else if (argument.starts_with(kFormat) && argument[kFormat.size()] == '=') {
            name = argument.substr(kFormat.size() + 1);
        }
        if (name) {
            // The last --format wins, as with most programs.
            const std::optional<PickFormat> format = FormatNamed(*name);
            if (!format) {
                result.error = "unknown format \"" + std::string(*name) +
                               "\"; the formats are html, delphi, rgb and all";
            } else {
                result.format = *format;
                formatGiven = true;
            }
        } else if (stray.empty()) {
            stray = argument;
        }
    }
    if (!result.error.empty()) {
        return result;
    }
    if (formatGiven && !result.requested) {
        result.error = "--format goes with --pick";
    } else if (result.requested && !stray.empty()) {
        result.error = "--pick takes only --format, not \"" + stray + "\"";
    }
    return result;
}
