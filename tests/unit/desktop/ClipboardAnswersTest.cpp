// What an owner of CLIPBOARD gives each target, and how it takes a MULTIPLE request apart: the
// same in the program's hand-over and in the background keeper.
#include "desktop/selection/ClipboardAnswers.h"

#include <gtest/gtest.h>

#include <xcb/xproto.h>

#include <utility>

namespace {

// Atom numbers as a server might give them; the predefined ones are the protocol's.
constexpr ClipboardAtoms kAtoms{
    .clipboard = 300, .targets = 301, .timestamp = 302, .utf8 = 303, .text = 304, .multiple = 305};
// An atom number that kAtoms does not hold, used as a target that gets no answer.
constexpr unsigned long kImagePng = 306;
// The time the selection was taken, which the TIMESTAMP answer returns.
constexpr unsigned long kTakenAt = 123456;

// name labels the test instance; type and bytes are the expected answer's type atom and 8-bit
// content.
struct TextCase {
    const char* name;
    const char* text;
    unsigned long target;
    unsigned long type;
    const char* bytes;
};

class ClipboardTextAnswerTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ClipboardTextAnswerTest, EachTextTargetGetsTheTextInItsEncoding) {
    const TextCase& c = GetParam();
    // nullopt from AnswerTarget means the target is refused.
    const std::optional<ClipboardAnswer> answer = AnswerTarget(kAtoms, c.text, kTakenAt, c.target);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, c.type);
    // Every text answer uses format 8 with bytes, not items.
    EXPECT_EQ(answer->format, 8);
    EXPECT_EQ(answer->bytes, c.bytes);
}

// The name lambda makes each case's suffix its own name, e.g. .../Utf8, so a failure names the
// target tried.
INSTANTIATE_TEST_SUITE_P(
    Targets, ClipboardTextAnswerTest,
    ::testing::Values(
        TextCase{"Utf8", "caf\xC3\xA9 \xE2\x82\xAC", kAtoms.utf8, kAtoms.utf8,
                 "caf\xC3\xA9 \xE2\x82\xAC"},
        // Latin-1, with '?' for what Latin-1 lacks.
        TextCase{"String", "caf\xC3\xA9 \xE2\x82\xAC", XCB_ATOM_STRING, XCB_ATOM_STRING,
                 "caf\xE9 ?"},
        // TEXT leaves the encoding to the owner: Latin-1 where it holds the text, else UTF-8.
        TextCase{"TextInLatin1", "caf\xC3\xA9", kAtoms.text, XCB_ATOM_STRING, "caf\xE9"},
        TextCase{"TextBeyondLatin1", "\xE2\x82\xAC", kAtoms.text, kAtoms.utf8, "\xE2\x82\xAC"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// TARGETS lists TARGETS, TIMESTAMP and MULTIPLE, then the three text targets, in that order. Both
// answers use format 32 and fill items.
TEST(ClipboardAnswersTest, TargetsAndTimestampAreListsOfThirtyTwoBitItems) {
    const std::optional<ClipboardAnswer> targets =
        AnswerTarget(kAtoms, "#336699", kTakenAt, kAtoms.targets);
    ASSERT_TRUE(targets);
    EXPECT_EQ(targets->type, XCB_ATOM_ATOM);
    EXPECT_EQ(targets->format, 32);
    EXPECT_EQ(targets->items,
              (std::vector<unsigned long>{kAtoms.targets, kAtoms.timestamp, kAtoms.multiple,
                                          kAtoms.utf8, XCB_ATOM_STRING, kAtoms.text}));

    const std::optional<ClipboardAnswer> timestamp =
        AnswerTarget(kAtoms, "#336699", kTakenAt, kAtoms.timestamp);
    ASSERT_TRUE(timestamp);
    EXPECT_EQ(timestamp->type, XCB_ATOM_INTEGER);
    EXPECT_EQ(timestamp->format, 32);
    EXPECT_EQ(timestamp->items, std::vector<unsigned long>{kTakenAt});
}

TEST(ClipboardAnswersTest, OtherTargetsAndMultipleItselfGetNoAnswer) {
    // A zero target and CLIPBOARD itself are refused, as is a MULTIPLE asked for directly.
    for (const unsigned long target : {kImagePng, kAtoms.multiple, kAtoms.clipboard, 0UL}) {
        EXPECT_FALSE(AnswerTarget(kAtoms, "#336699", kTakenAt, target)) << target;
    }
}

TEST(ClipboardAnswersTest, MultipleAnswersEachPairAndMarksTheRefusedOnesNone) {
    std::vector<std::pair<unsigned long, unsigned long>> asked;
    // Records every (target, property) it is handed and refuses only image/png, so the written
    // list shows how a refusal is marked.
    const auto answer = [&](unsigned long target, unsigned long property) {
        asked.emplace_back(target, property);
        return target != kImagePng;
    };
    // utf8 to 400 is answered. png to 401 is refused, so its property becomes 0. MULTIPLE to 402
    // is never asked and also becomes 0. STRING to 403 is answered. utf8 with property 0 is not
    // asked and stays 0.
    const std::optional<std::vector<unsigned long>> written =
        AnswerPairs(kAtoms,
                    {kAtoms.utf8, 400, kImagePng, 401, kAtoms.multiple, 402, XCB_ATOM_STRING, 403,
                     kAtoms.utf8, 0},
                    answer);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, (std::vector<unsigned long>{kAtoms.utf8, 400, kImagePng, 0, kAtoms.multiple,
                                                    0, XCB_ATOM_STRING, 403, kAtoms.utf8, 0}));
    // MULTIPLE within MULTIPLE, and a pair without a property, are never answered.
    EXPECT_EQ(asked, (std::vector<std::pair<unsigned long, unsigned long>>{
                         {kAtoms.utf8, 400}, {kImagePng, 401}, {XCB_ATOM_STRING, 403}}));
}

TEST(ClipboardAnswersTest, AListThatIsNoListOfPairsIsRefusedWhole) {
    std::vector<unsigned long> tooMany;
    // One pair more than kMaxMultiplePairs allows.
    for (std::size_t i = 0; i < kMaxMultiplePairs + 1; ++i) {
        tooMany.insert(tooMany.end(), {kAtoms.utf8, 400 + i});
    }
    // An empty list, odd lengths 1 and 3, and too many pairs. Each must be refused whole without
    // calling the callback even once.
    const std::vector<unsigned long> cases[] = {
        {}, {kAtoms.utf8}, {kAtoms.utf8, 400, 303}, tooMany};
    for (const std::vector<unsigned long>& pairs : cases) {
        int answered = 0;
        EXPECT_FALSE(AnswerPairs(kAtoms, pairs,
                                 [&](unsigned long, unsigned long) {
                                     ++answered;
                                     return true;
                                 }))
            << pairs.size() << " items";
        EXPECT_EQ(answered, 0);
    }
}

} // namespace
