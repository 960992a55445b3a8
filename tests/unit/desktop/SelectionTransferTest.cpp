/*
 * Checks the pieces that paste text from a selection. CleanPastedText and the UTF-8 and Latin-1
 * helpers turn whatever bytes an owner sends into one line of UTF-8 within a byte limit.
 * SelectionTransfer is a step machine: Answered takes the owner's first reply, refused or not,
 * with the property read, and returns the next Step. After an incremental answer, ChunkArrived
 * takes the chunks until an empty one, the limit or a line break ends the transfer. Text gives the
 * result once the transfer has finished.
 */
#include "desktop/selection/SelectionTransfer.h"
#include "desktop/selection/PastedText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Step = SelectionTransfer::Step;

// Text readings use format 8; the incremental marker uses format 32 and carries no bytes.
PropertyReading Utf8(std::string_view bytes) {
    return {PropertyType::Utf8Text, 8, bytes};
}
PropertyReading Latin1(std::string_view bytes) {
    return {PropertyType::Latin1Text, 8, bytes};
}
PropertyReading Incr() {
    return {PropertyType::Incremental, 32, {}};
}

struct CleanCase {
    const char* name;
    std::string raw;
    TextEncoding encoding;
    std::size_t maxBytes;
    std::string expected;
};

class CleanPastedTextTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanPastedTextTest, GivesWhatAOneLineFieldTakes) {
    const CleanCase& row = GetParam();
    EXPECT_EQ(CleanPastedText(row.raw, row.encoding, row.maxBytes), row.expected);
}

// Cleaning stops at the first CR, LF or NUL and drops bytes that are not valid UTF-8. Latin-1
// bytes above 0x7F become two UTF-8 bytes each, so under a limit of 3 only one of two fits. A
// character that does not fit is dropped whole: 2 + 3 bytes under a limit of 4 leave 2.
INSTANTIATE_TEST_SUITE_P(
    Texts, CleanPastedTextTest,
    ::testing::Values(
        CleanCase{"Plain", "#1A2B3C", TextEncoding::Utf8, 100, "#1A2B3C"},
        CleanCase{"EndsAtTheFirstLineBreak", "abc\r\ndef", TextEncoding::Utf8, 100, "abc"},
        CleanCase{"EndsAtNul", std::string("ab\0cd", 5), TextEncoding::Utf8, 100, "ab"},
        CleanCase{"DropsInvalidBytes",
                  "a\xFF\xC0\x80"
                  "b\xED\xA0\x80"
                  "c",
                  TextEncoding::Utf8, 100, "abc"},
        CleanCase{"DropsATruncatedSequence", "ab\xE2\x82", TextEncoding::Utf8, 100, "ab"},
        CleanCase{"KeepsValidMultibyte", "\xE2\x82\xAC\xF0\x9F\x8E\xA8", TextEncoding::Utf8, 100,
                  "\xE2\x82\xAC\xF0\x9F\x8E\xA8"},
        CleanCase{"CutsBeforeACharacterThatDoesNotFit", "ab\xE2\x82\xAC", TextEncoding::Utf8, 4,
                  "ab"},
        CleanCase{"Latin1BecomesUtf8", "caf\xE9", TextEncoding::Latin1, 100, "caf\xC3\xA9"},
        CleanCase{"Latin1CutWhole", "\xE9\xE9", TextEncoding::Latin1, 3, "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is the longest prefix within the limit that ends on a character boundary. The text is
// 1 + 3 + 1 = 5 bytes, so a limit of 4 keeps two characters, while 3 or 2 would end inside the
// three-byte one and fall back to 1.
TEST(Utf8PrefixLengthTest, NeverSplitsACharacter) {
    const std::string text = "a\xE2\x82\xAC"
                             "b"; // a, euro sign, b
    EXPECT_EQ(Utf8PrefixLength(text, 10), text.size());
    EXPECT_EQ(Utf8PrefixLength(text, 4), 4u);
    EXPECT_EQ(Utf8PrefixLength(text, 3), 1u);
    EXPECT_EQ(Utf8PrefixLength(text, 2), 1u);
    EXPECT_EQ(Utf8PrefixLength(text, 0), 0u);
}

struct Latin1Case {
    const char* name;
    std::string utf8;
    std::string latin1;
    bool fits;
};

// What our clipboard gives a client asking for STRING (Latin-1).
TEST(Utf8ToLatin1Test, KeepsLatin1AndMarksTheRest) {
    // A character outside Latin-1 becomes a single '?', however many bytes it took, while each
    // byte of a broken sequence gets its own '?', so the overlong pair gives two. FitsLatin1 is
    // false in every row that needed a '?', and only the fitting rows are checked to clean back to
    // the same UTF-8.
    const Latin1Case cases[] = {
        {"ascii", "#3A5F8C", "#3A5F8C", true},
        {"empty", "", "", true},
        {"e acute and y diaeresis, the ends of Latin-1", "\xC3\xA9\xC3\xBF", "\xE9\xFF", true},
        {"no-break space, the first two-byte one", "\xC2\xA0", "\xA0", true},
        {"L with stroke, just past Latin-1",
         "a\xC5\x81"
         "b",
         "a?b", false},
        {"euro sign", "\xE2\x82\xAC", "?", false},
        {"an emoji is one character", "\xF0\x9F\x8E\xA8", "?", false},
        {"a lone continuation byte",
         "a\x80"
         "b",
         "a?b", false},
        {"an overlong slash", "\xC0\xAF", "??", false},
        {"a cut-off sequence at the end", "a\xC3", "a?", false},
    };
    for (const Latin1Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToLatin1(c.utf8), c.latin1);
        EXPECT_EQ(FitsLatin1(c.utf8), c.fits);
        if (c.fits) {
            // Back to UTF-8, unchanged.
            EXPECT_EQ(CleanPastedText(c.latin1, TextEncoding::Latin1, 100), c.utf8);
        }
    }
}

// With a limit of 5, a ten-byte direct answer keeps its first five bytes and finishes at once.
TEST(SelectionTransferTest, ADirectAnswerIsTakenUpToTheLimit) {
    SelectionTransfer transfer(5);
    EXPECT_EQ(transfer.Answered(false, Utf8("0123456789")), Step::Finished);
    EXPECT_EQ(transfer.Text(), "01234");
}

// The first argument to Answered says the owner refused. The first refusal asks for Latin-1, and a
// refusal after that retry fails.
TEST(SelectionTransferTest, ARefusalAsksForLatin1OnceThenFails) {
    SelectionTransfer transfer;
    EXPECT_EQ(transfer.Answered(true, {}), Step::RetryAsLatin1);
    EXPECT_TRUE(transfer.AskedForLatin1());
    EXPECT_EQ(transfer.Answered(true, {}), Step::Failed);
}

TEST(SelectionTransferTest, Latin1AfterTheRetryIsConverted) {
    SelectionTransfer transfer;
    ASSERT_EQ(transfer.Answered(true, {}), Step::RetryAsLatin1);
    EXPECT_EQ(transfer.Answered(false, Latin1("\xE9t\xE9")), Step::Finished);
    EXPECT_EQ(transfer.Text(), "\xC3\xA9t\xC3\xA9");
}

// Each of these fails at once: another type, text in format 32 or 16, or a missing property.
TEST(SelectionTransferTest, AnswersThatAreNotTextFail) {
    const std::vector<PropertyReading> answers = {
        {PropertyType::Other, 8, "abc"},
        {PropertyType::Utf8Text, 32, "abcd"},
        {PropertyType::Utf8Text, 16, "ab"},
        {PropertyType::Missing, 0, {}},
    };
    for (const PropertyReading& answer : answers) {
        SelectionTransfer transfer;
        EXPECT_EQ(transfer.Answered(false, answer), Step::Failed);
    }
}

// Chunks are joined in arrival order, and a UTF-8 chunk with no bytes ends the transfer.
TEST(SelectionTransferTest, IncrementalChunksAreJoinedUntilTheEmptyOne) {
    SelectionTransfer transfer;
    ASSERT_EQ(transfer.Answered(false, Incr()), Step::AwaitChunk);
    EXPECT_TRUE(transfer.AwaitingChunks());
    EXPECT_EQ(transfer.ChunkArrived(Utf8("abc")), Step::AwaitChunk);
    EXPECT_EQ(transfer.ChunkArrived({}), Step::AwaitChunk) << "a deleted property is no chunk";
    EXPECT_EQ(transfer.ChunkArrived(Utf8("def")), Step::AwaitChunk);
    EXPECT_EQ(transfer.ChunkArrived(Utf8("")), Step::Finished);
    EXPECT_FALSE(transfer.AwaitingChunks());
    EXPECT_EQ(transfer.Text(), "abcdef");
}

// After five bytes Room is 3, so only "567" of the next chunk is kept, and the transfer finishes
// without waiting for an empty chunk. Once it has finished, later chunks fail and leave the text
// alone.
TEST(SelectionTransferTest, AnIncrementalTransferEndsWhenTheFieldIsFull) {
    SelectionTransfer transfer(8);
    ASSERT_EQ(transfer.Answered(false, Incr()), Step::AwaitChunk);
    EXPECT_EQ(transfer.ChunkArrived(Utf8("01234")), Step::AwaitChunk);
    EXPECT_EQ(transfer.Room(), 3u);
    EXPECT_EQ(transfer.ChunkArrived(Utf8("56789")), Step::Finished);
    EXPECT_EQ(transfer.Text(), "01234567");
    EXPECT_EQ(transfer.ChunkArrived(Utf8("more")), Step::Failed) << "nothing after the end";
    EXPECT_EQ(transfer.Text(), "01234567");
}

// The line break is found inside a chunk, so the transfer ends there instead of waiting for more.
TEST(SelectionTransferTest, AnIncrementalTransferEndsAtALineBreak) {
    SelectionTransfer transfer;
    ASSERT_EQ(transfer.Answered(false, Incr()), Step::AwaitChunk);
    EXPECT_EQ(transfer.ChunkArrived(Utf8("ab\ncd")), Step::Finished);
    EXPECT_EQ(transfer.Text(), "ab");
}

// The first chunk fixes type and format, so a later Latin-1, other-type, format-32 or incremental
// chunk fails.
TEST(SelectionTransferTest, ChunksThatChangeTypeOrFormatFail) {
    const std::vector<PropertyReading> second = {
        Latin1("x"), {PropertyType::Other, 8, "x"}, {PropertyType::Utf8Text, 32, "xxxx"}, Incr()};
    for (const PropertyReading& chunk : second) {
        SelectionTransfer transfer;
        ASSERT_EQ(transfer.Answered(false, Incr()), Step::AwaitChunk);
        ASSERT_EQ(transfer.ChunkArrived(Utf8("a")), Step::AwaitChunk);
        EXPECT_EQ(transfer.ChunkArrived(chunk), Step::Failed);
    }
}

// ChunkArrived fails unless an incremental answer came first.
TEST(SelectionTransferTest, ChunksBeforeAnIncrementalAnswerAreRefused) {
    SelectionTransfer transfer;
    EXPECT_FALSE(transfer.AwaitingChunks());
    EXPECT_EQ(transfer.ChunkArrived(Utf8("abc")), Step::Failed);
}

} // namespace
