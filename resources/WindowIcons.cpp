#include "resources/WindowIcons.h"

#include "resources/ProgramIcon.h"
#include "resources/RenderedIcons.h"

#include <algorithm>

const std::vector<Picture>& WindowIcons() {
    static const std::vector<Picture> icons = [] {
        std::vector<Picture> all = {ProgramIcon()};
        for (std::size_t i = 0; i < kRenderedIconCount; ++i) {
            const RenderedIcon& r = kRenderedIcons[i];
            all.push_back({r.width, r.height,
                           std::vector<std::uint32_t>(
                               r.pixels, r.pixels + static_cast<std::size_t>(r.width * r.height))});
        }
        std::sort(all.begin(), all.end(),
                  [](const Picture& a, const Picture& b) { return a.width < b.width; });
        return all;
    }();
    return icons;
}
