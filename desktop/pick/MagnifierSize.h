#pragma once

// Inside desktop/ only: the magnifier's measures at a screen density; pure.

// The magnifier shows kMagnifiedCells x kMagnifiedCells screen pixels, whatever the density.
inline constexpr int kMagnifiedCells = 9;
inline constexpr int kMagnifiedRadius = kMagnifiedCells / 2;

struct MagnifierSize {
    int zoom;         // the side of one cell, in screen pixels
    int stripHeight;  // the code strip under the cells
    int border;       // the window's border
    int outline;      // each of the two lines (black, white) round the centre cell
    int gap;          // kept free between the magnified square and the magnifier
    int glyphScale;   // the side of one dot of the code's 5 x 7 glyphs
    int glyphSpacing; // between two glyphs

    int Grid() const { return kMagnifiedCells * zoom; }
    // The window's size, its border included.
    int OuterWidth() const { return Grid() + 2 * border; }
    int OuterHeight() const { return Grid() + stripHeight + 2 * border; }
};

// At 96 dots per inch: 11-pixel cells, a 20-pixel strip, 1-pixel lines, glyph dots of 2.
inline constexpr double kMagnifierDesignDpi = 96.0;

// Every measure scaled by dpi / 96, as the windows scale with the Xft.dpi resource, each rounded
// to the nearest pixel and never below one: exactly the 96-dpi magnifier at 96.
MagnifierSize MagnifierSizeFor(double dpi);
