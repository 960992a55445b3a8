/*
 * Collects the XPM program icon and each icon rendered at build time into one list of views sorted
 * by width, built on the first call. The views point into ProgramIcon's static Picture and the
 * compiled-in arrays, which both live as long as the program.
 */
#include "resources/WindowIcons.h"

#include "resources/ProgramIcon.h"
#include "resources/RenderedIcons.h"

#include <algorithm>
#include <vector>

std::span<const WindowIcon> WindowIcons() {
    static const std::vector<WindowIcon> icons = [] {
        const Picture& drawn = ProgramIcon();
        std::vector<WindowIcon> all = {{drawn.width, drawn.height, drawn.pixels}};
        for (std::size_t i = 0; i < kRenderedIconCount; ++i) {
            const RenderedIcon& r = kRenderedIcons[i];
            all.push_back(
                {r.width, r.height, {r.pixels, static_cast<std::size_t>(r.width * r.height)}});
        }
        std::sort(all.begin(), all.end(),
                  [](const WindowIcon& a, const WindowIcon& b) { return a.width < b.width; });
        return all;
    }();
    return icons;
}
