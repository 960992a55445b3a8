/*
 * Opens Xft fonts on demand and caches them by family, boldness and absolute pixel height, so
 * heights 12 and -12 share one entry. A failed open is cached as null too, so a font that cannot
 * be opened is not searched again, and the destructor closes only the non-null entries. The
 * measuring calls go through Font and fall back to the requested height when no font opened.
 */
#include "xbackend/FontCache.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>

FontCache::~FontCache() {
    for (auto& [key, font] : fonts_) {
        if (font != nullptr) {
            XftFontClose(display_, font);
        }
    }
}

XftFont* FontCache::Font(const TFont& font) {
    const int size = std::abs(font.Height);
    const auto key = std::make_tuple(font.Name, font.Bold, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        return it->second;
    }
    // Debian's fonts-wine has a Tahoma look-alike where fontconfig does not look by default.
    if (font.Name == "Tahoma" && !substitutesAdded_) {
        substitutesAdded_ = true;
        FcConfigAppFontAddDir(FcConfigGetCurrent(),
                              reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
    }
    XftPattern* pattern = XftPatternCreate();
    XftPatternAddString(pattern, XFT_FAMILY, font.Name.c_str());
    XftPatternAddInteger(pattern, XFT_WEIGHT, font.Bold ? XFT_WEIGHT_BOLD : XFT_WEIGHT_MEDIUM);
    XftPatternAddInteger(pattern, XFT_SLANT, XFT_SLANT_ROMAN);
    XftPatternAddDouble(pattern, XFT_PIXEL_SIZE, static_cast<double>(size));
    XftPatternAddString(pattern, XFT_ENCODING, "iso10646-1");
    XftResult result = XftResultMatch;
    // XftFontMatch gives the nearest installed face. On success XftFontOpenPattern takes over the
    // matched pattern, which is why it is destroyed here only when the open fails.
    XftPattern* match = XftFontMatch(display_, DefaultScreen(display_), pattern, &result);
    XftPatternDestroy(pattern);
    XftFont* opened = match != nullptr ? XftFontOpenPattern(display_, match) : nullptr;
    if (opened == nullptr && match != nullptr) {
        XftPatternDestroy(match);
    }
    fonts_.emplace(key, opened);
    return opened;
}

int FontCache::TextWidth(const TFont& font, const std::string& text) {
    XftFont* xft = Font(font);
    // Empty text measures 0 without asking Xft.
    if (xft == nullptr || text.empty()) {
        return 0;
    }
    XGlyphInfo extents{};
    XftTextExtentsUtf8(display_, xft, reinterpret_cast<const FcChar8*>(text.data()),
                       static_cast<int>(text.size()), &extents);
    // xOff is the pen advance, the room the text takes in a line, rather than its ink's box.
    return extents.xOff;
}

int FontCache::LineHeight(const TFont& font) {
    XftFont* xft = Font(font);
    return xft != nullptr ? xft->ascent + xft->descent : std::abs(font.Height);
}

int FontCache::Ascent(const TFont& font) {
    XftFont* xft = Font(font);
    return xft != nullptr ? xft->ascent : std::abs(font.Height);
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and Xft keep their configuration and every matched font until the process ends and
// never free them; without this LeakSanitizer would fail every exit of the sanitizer build.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libXft.so\n";
}
#endif
