#pragma once

#include "toolkit/Types.h"

#include <map>
#include <string>
#include <tuple>

struct _XDisplay;
struct _XftFont;

// The Xft fonts the windows name, opened once each: a family asked for by name, regular or
// bold, at a pixel size; fontconfig picks the nearest installed face.
class FontCache {
  public:
    explicit FontCache(_XDisplay* display) : display_(display) {}
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // Null only when fontconfig knows no font at all.
    _XftFont* Font(const TFont& font);
    int TextWidth(const TFont& font, const std::string& text);
    // Ascent plus descent.
    int LineHeight(const TFont& font);
    int Ascent(const TFont& font);

  private:
    _XDisplay* display_;
    std::map<std::tuple<std::string, bool, int>, _XftFont*> fonts_;
    bool substitutesAdded_ = false;
};
