/*
 * Turns each pixel of the area, rows top to bottom and Right()/Bottom() excluded, into the first
 * grey-ramp letter from 'A' to 'X' whose colour matches it exactly, or '?' when none matches.
 */
#include "tests/unit/toolkit/GreyPixels.h"

#include "toolkit/FrameDrawing.h"

std::vector<std::string> GreyRows(const RgbCanvas& canvas, const TRect& area) {
    std::vector<std::string> rows;
    for (int y = area.Top; y < area.Bottom(); ++y) {
        std::string row;
        for (int x = area.Left; x < area.Right(); ++x) {
            const Rgb pixel = canvas.Pixel(x, y);
            char letter = '?';
            for (char step = 'A'; step <= 'X'; ++step) {
                if (GreyRamp(step) == pixel) {
                    letter = step;
                    break;
                }
            }
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}
