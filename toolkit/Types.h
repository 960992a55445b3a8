#pragma once

#include "colour/TColor.h"

#include <cstdint>
#include <string>

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
    bool IsEmpty() const { return Width <= 0 || Height <= 0; }
    bool Contains(TPoint p) const {
        return p.X >= Left && p.X < Right() && p.Y >= Top && p.Y < Bottom();
    }
    TRect Intersect(const TRect& o) const;
    TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Width, Height}; }
    bool operator==(const TRect&) const = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Which buttons and modifiers are held during a mouse event; ssDouble marks the second press of a
// double click.
enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
// crIBeam: the text cursor over an edit.
enum class TCursor { crDefault, crUpArrow, crHandPoint, crIBeam };
enum class TBorderStyle { bsSingle, bsNone };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// The keys the controls act on; any other key is kOther and may still type Text.
enum class TKey {
    kOther,
    kTab,
    kReturn,
    kEscape,
    kBackSpace,
    kDelete,
    kInsert,
    kLeft,
    kRight,
    kUp,
    kDown,
    kHome,
    kEnd,
    kPageUp,
    kPageDown,
    kMenu, // the context-menu key
};

// One key press as the form receives it, after the input method.
struct TKeyEvent {
    TKey Key = TKey::kOther;
    // The key's letter or digit as on an unshifted keyboard ('a' for Ctrl+A whatever the layout
    // level), 0 for none: what Ctrl shortcuts compare.
    char32_t Letter = 0;
    // What the key types, UTF-8: a character, a composed one, or a whole input-method commit;
    // empty for keys that type nothing (and for every key held with Ctrl or Alt).
    std::string Text;
    TShiftState Shift = 0;
    // The platform's own names of the key (an X key symbol, key code and modifier mask), for a
    // screen reader that hears every key; and whether this is the release.
    unsigned long Sym = 0;
    unsigned Code = 0;
    unsigned Modifiers = 0;
    // The symbol's name ("Tab", "a"), which a screen reader speaks for keys that type nothing.
    std::string SymName = {};
    bool Released = false;
};

// The two X selections a field uses: the text last selected with the mouse, and the clipboard.
enum class TSelection { Primary, Clipboard };

struct TFont {
    std::string Name = "Arial";
    int Height = -11; // negative: character height in pixels without internal leading
    bool Bold = false;
    TColor Color = clWindowText;
    bool operator==(const TFont&) const = default;
};
