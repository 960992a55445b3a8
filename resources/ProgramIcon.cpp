#include "resources/ProgramIcon.h"

#include "resources/XpmParser.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {
#include "resources/icon/tincturo_icon.xpm"
} // namespace

const Picture& ProgramIcon() {
    static const Picture icon = [] {
        std::optional<Picture> parsed = ParseXpm({tincturo_icon_xpm, std::size(tincturo_icon_xpm)});
        if (!parsed) {
            // The XPM is compiled in, so this is a build fault, not a runtime condition.
            std::fputs("tincturo: the built-in program icon is not valid XPM\n", stderr);
            std::abort();
        }
        return std::move(*parsed);
    }();
    return icon;
}
