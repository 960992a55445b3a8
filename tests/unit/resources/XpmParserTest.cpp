/*
 * Checks ParseXpm on XPM data given as C strings. The data is a header of width, height, colour
 * count and chars per pixel, then one line per colour key, then one line per pixel row. Hex
 * colours come out with alpha 0xFF and None as 0. One test covers one- and two-char keys, the
 * other a table of malformed inputs that must all yield no picture.
 */
#include "resources/XpmParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Lines = std::vector<const char*>;

TEST(XpmParser, ReadsOneAndTwoCharsPerPixel) {
    // The header gives 3 wide, 2 tall, 3 colours and 1 char per pixel. The space is itself a key,
    // for None. Mixed-case hex such as #FfD800 reads as 0xFFFFD800.
    const Lines one = {"3 2 3 1", "  c None", ". c #000000", "y c #FfD800", " .y", "yy "};
    const std::optional<Picture> a = ParseXpm(one);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->width, 3);
    EXPECT_EQ(a->height, 2);
    EXPECT_EQ(a->pixels,
              (std::vector<std::uint32_t>{0, 0xFF000000, 0xFFFFD800, 0xFFFFD800, 0xFFFFD800, 0}));

    // Two-char keys that share a first char must not be confused.
    const Lines two = {"2 1 2 2", "ab\tc #102030", "a  c None", "a ab"};
    const std::optional<Picture> b = ParseXpm(two);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->pixels, (std::vector<std::uint32_t>{0, 0xFF102030}));
}

TEST(XpmParser, RefusesMalformedInput) {
    struct Case {
        const char* name;
        Lines lines;
    };
    // Each case breaks a single rule: exactly four header fields, 1 or 2 chars per pixel, line
    // counts matching the header, every row exactly as wide, unique known keys, and only the c
    // context with six hex digits or None.
    const Case cases[] = {
        {"no lines", {}},
        {"null header", {nullptr}},
        {"header not numbers", {"a b c d", ". c #000000", "."}},
        {"header with three fields", {"1 1 1", ". c #000000", "."}},
        {"header with hotspot", {"1 1 1 1 0 0", ". c #000000", "."}},
        {"zero width", {"0 1 1 1", ". c #000000", ""}},
        {"negative height", {"1 -1 1 1", ". c #000000"}},
        {"three chars per pixel", {"1 1 1 3", "... c #000000", "..."}},
        {"huge width", {"100000 1 1 1", ". c #000000", "."}},
        {"colour line missing", {"1 1 2 1", ". c #000000", "."}},
        {"row missing", {"1 2 1 1", ". c #000000", "."}},
        {"extra row", {"1 1 1 1", ". c #000000", ".", "."}},
        {"null colour line", {"1 1 1 1", nullptr, "."}},
        {"null row", {"1 1 1 1", ". c #000000", nullptr}},
        {"row too short", {"2 1 1 1", ". c #000000", "."}},
        {"row too long", {"1 1 1 1", ". c #000000", ".."}},
        {"unknown key", {"1 1 1 1", ". c #000000", "x"}},
        {"duplicate key", {"1 1 2 1", ". c #000000", ". c None", "."}},
        {"named colour", {"1 1 1 1", ". c red", "."}},
        {"short hex colour", {"1 1 1 1", ". c #000", "."}},
        {"bad hex digit", {"1 1 1 1", ". c #00G000", "."}},
        {"mono context only", {"1 1 1 1", ". m #000000", "."}},
        {"colour without value", {"1 1 1 1", ". c", "."}},
        {"key only", {"1 1 1 1", ".", "."}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseXpm(c.lines)) << c.name;
    }
}

} // namespace
