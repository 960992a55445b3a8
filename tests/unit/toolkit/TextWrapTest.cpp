// Text broken into lines that fit a width: the error box never grows wider than the screen.
#include "toolkit/TextWrap.h"

#include <gtest/gtest.h>

namespace {

// One unit per character (UTF-8 sequences count once).
int Characters(std::string_view text) {
    int count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

TEST(TextWrapTest, LinesBreakAtSpacesAndNeverExceedTheWidth) {
    const struct {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"short", 10, "short"},
        {"the desktop portal refused the pick", 12, "the desktop\nportal\nrefused the\npick"},
        {"kept\nbreaks here", 6, "kept\nbreaks\nhere"},
        {"exactly ten", 11, "exactly ten"},
        // A word longer than a line is cut inside, at character boundaries.
        {"org.freedesktop.DBus.Error.X: y", 10, "org.freede\nsktop.DBus\n.Error.X:\ny"},
        {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 3, "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"", 5, ""},
        // Nothing fits: still one character a line, never an endless loop.
        {"abc", 0, "a\nb\nc"},
    };
    for (const auto& c : cases) {
        const std::string wrapped = WrapText(c.text, c.width, Characters);
        EXPECT_EQ(wrapped, c.wrapped) << c.text;
    }
}

TEST(TextWrapTest, AVeryLongTextFitsLineByLine) {
    std::string text;
    for (int i = 0; i < 300; ++i) {
        text += "word" + std::to_string(i) + (i % 7 == 0 ? std::string(90, 'x') : "") + " ";
    }
    const std::string wrapped = WrapText(text, 40, Characters);
    std::size_t at = 0;
    for (std::size_t end; (end = wrapped.find('\n', at)) != wrapped.npos; at = end + 1) {
        EXPECT_LE(Characters(std::string_view(wrapped).substr(at, end - at)), 40);
    }
}

} // namespace
