#include "fltk/FltkFonts.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>

void RegisterFontDirectories() {
    // Debian's fonts-wine ships a Tahoma look-alike that fontconfig does not index by default.
    FcConfigAppFontAddDir(FcConfigGetCurrent(),
                          reinterpret_cast<const FcChar8*>("/usr/share/wine/fonts"));
}

bool HaveUsableFonts() {
    FcPattern* any = FcPatternCreate();
    FcObjectSet* files = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(nullptr, any, files);
    const bool usable = found != nullptr && found->nfont > 0;
    if (found != nullptr) {
        FcFontSetDestroy(found);
    }
    FcObjectSetDestroy(files);
    FcPatternDestroy(any);
    return usable;
}

int SelectFont(const TFont& font) {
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
    fl_font(static_cast<Fl_Font>(it->second), static_cast<Fl_Fontsize>(std::abs(font.Height)));
    return it->second;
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
