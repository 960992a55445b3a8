/*
 * Builds the one-line text for a picked colour from the same colour texts the window shows,
 * choosing one of them or all three by format.
 */
#include "colour/PickedColorLine.h"

#include "colour/ColorCodes.h"

namespace {

// Decimal components separated by single spaces: clMaroon gives "128 0 0".
std::string ComponentsText(TColor color) {
    const TRgb rgb = SplitColor(color);
    return ComponentToText(rgb.red) + ' ' + ComponentToText(rgb.green) + ' ' +
           ComponentToText(rgb.blue);
}

} // namespace

std::string PickedColorLine(TColor color, PickFormat format) {
    switch (format) {
    case PickFormat::Html:
        return ColorToHtmlCode(color);
    case PickFormat::Delphi:
        return ColorToDelphiCode(color);
    case PickFormat::Rgb:
        return ComponentsText(color);
    case PickFormat::All:
        break;
    }
    return ColorToHtmlCode(color) + '\t' + ColorToDelphiCode(color) + '\t' + ComponentsText(color);
}
