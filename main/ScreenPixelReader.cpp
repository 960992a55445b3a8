/*
 * Keeps one program-wide pixel reader; ReadScreenPixel gives clUnreadablePixel until one is
 * installed.
 */
#include "main/ScreenPixelReader.h"

namespace {
ScreenPixelReader& Reader() {
    static ScreenPixelReader reader;
    return reader;
}
} // namespace

void SetScreenPixelReader(ScreenPixelReader reader) {
    Reader() = std::move(reader);
}

TColor ReadScreenPixel() {
    // An empty function means no reader is installed.
    return Reader() ? Reader()() : clUnreadablePixel;
}
