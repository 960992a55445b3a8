#include "fltk/FltkFonts.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace {

std::string noFontsMessage = "tincturo: no usable fonts";
bool firstFontOpened = false;

// FLTK reports a font it cannot open at all, not even its last resort, and then exits with
// status 1; only the first font opened can meet that, when fontconfig knows no font.
void ReportNoFonts(const char*, ...) {
    std::fprintf(stderr, "%s\n", noFontsMessage.c_str());
}

// Debian's fonts-wine ships a Tahoma look-alike where fontconfig does not look by default; the
// folder is added the first time that family is asked for.
void ReachSubstitutesFor(const std::string& family) {
    static bool added = false;
    if (added || family != "Tahoma") {
        return;
    }
    added = true;
    FcConfigAppFontAddDir(FcConfigGetCurrent(),
                          reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
}

} // namespace

void SetNoFontsMessage(std::string message) {
    noFontsMessage = std::move(message);
}

int FontId(const TFont& font) {
    static std::map<std::pair<std::string, bool>, int> ids;
    static int nextId = FL_FREE_FONT;
    const auto key = std::make_pair(font.Name, font.Bold);
    auto it = ids.find(key);
    if (it == ids.end()) {
        // FLTK reads a leading B, I or P as a style; a leading space means regular.
        static std::map<int, std::string> names;
        names[nextId] = (font.Bold ? "B" : " ") + font.Name;
        Fl::set_font(static_cast<Fl_Font>(nextId), names[nextId].c_str());
        it = ids.emplace(key, nextId++).first;
    }
    return it->second;
}

int SelectFont(const TFont& font) {
    const int id = FontId(font);
    ReachSubstitutesFor(font.Name);
    const auto size = static_cast<Fl_Fontsize>(std::abs(font.Height));
    if (firstFontOpened) {
        fl_font(static_cast<Fl_Font>(id), size);
        return id;
    }
    void (*error)(const char*, ...) = Fl::error;
    Fl::error = ReportNoFonts;
    fl_font(static_cast<Fl_Font>(id), size);
    Fl::error = error;
    firstFontOpened = true;
    return id;
}

TextExtent MeasureText(const TFont& font, const std::string& text) {
    SelectFont(font);
    return {static_cast<int>(fl_width(text.c_str(), static_cast<int>(text.size())) + 0.5),
            fl_height()};
}

void DrawTextLine(int left, int top, const std::string& text, const TFont& font) {
    SelectFont(font);
    fl_draw(text.c_str(), static_cast<int>(text.size()), left, top + fl_height() - fl_descent());
}

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and Xft keep their configuration and every matched font until the process ends and
// never free them; without this LeakSanitizer would fail every exit of the sanitizer build.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libXft.so\n";
}
#endif
