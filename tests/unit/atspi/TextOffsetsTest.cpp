#include "atspi/TextOffsets.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "aé€b": 1, 2, 3 and 1 bytes.
const std::string kMixed = "a\xC3\xA9\xE2\x82\xAC"
                           "b";

TEST(TextOffsets, CharactersAndBytesConvertBothWaysOnBoundaries) {
    const struct {
        std::size_t bytes;
        int characters;
    } cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {7, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TextOffsets::CharactersIn(kMixed, c.bytes), c.characters);
        EXPECT_EQ(TextOffsets::ByteOfCharacter(kMixed, c.characters), c.bytes);
    }
    EXPECT_EQ(TextOffsets::CharacterCount(kMixed), 4);
    // Out of range on either side: clamped, never past the text.
    EXPECT_EQ(TextOffsets::ByteOfCharacter(kMixed, -3), 0u);
    EXPECT_EQ(TextOffsets::ByteOfCharacter(kMixed, 99), kMixed.size());
}

TEST(TextOffsets, SpansByCharacterWordAndLine) {
    const std::string text = "RGB 12 #33";
    const struct {
        int offset;
        unsigned unit;
        std::pair<int, int> span;
    } cases[] = {
        {0, 0, {0, 1}},  {10, 0, {10, 10}}, // a character; none at the end
        {1, 1, {0, 3}},  {5, 2, {4, 6}},    // the word around the offset
        {3, 1, {3, 4}},                     // the space between words
        {8, 1, {7, 10}},                    // "#33" is one word, as the field's word moves take it
        {2, 5, {0, 10}}, {4, 3, {0, 10}},   // lines and beyond: the whole line
        {-1, 0, {0, 0}}, {11, 1, {0, 0}},   // outside the text: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " unit " << c.unit);
        EXPECT_EQ(TextOffsets::SpanAt(text, c.offset, c.unit), c.span);
    }
}

} // namespace
