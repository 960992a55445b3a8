#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr auto kLeft = TMouseButton::mbLeft;
constexpr auto kRight = TMouseButton::mbRight;
constexpr TPoint kInInner{30, 30}; // Inner 12,12

struct TextCase {
    const char* message;
    const char* shown;
};

constexpr TextCase kTexts[] = {
    {"Boom", "Boom."},         {"Boom!", "Boom!"}, {"", ""},      {"a)", "a)"}, {"x,", "x,"},
    {"end.", "end."},          {"a-", "a-"},       {"a/", "a/."}, {"z", "z."},  {"9", "9."},
    {"\xC3\xA9", "\xC3\xA9."},
};

TEST(ErrorBox, AHandlerErrorShowsOneBoxCaptionedWithTheTitle) {
    for (const TextCase& c : kTexts) {
        SCOPED_TRACE(testing::Message() << '"' << c.message << '"');
        SampleApp s;
        s.form->FailOn = "Swatch.click";
        s.form->FailMessage = c.message;
        s.form->MousePress(kLeft, 0, {185, 40});
        s.form->MouseRelease(kLeft, ssLeft, {185, 40});

        ASSERT_EQ(s.backend.ErrorBoxes().size(), 1u);
        EXPECT_EQ(s.backend.ErrorBoxes()[0].caption, "Tincturo");
        EXPECT_EQ(s.backend.ErrorBoxes()[0].text, c.shown);
    }
}

TEST(ErrorBox, AnErrorDuringALeftPressCancelsTheCaptureBeforeTheBoxShows) {
    SampleApp s;
    s.form->FailOn = "Inner.down";
    s.form->MousePress(kLeft, 0, kInInner);

    const std::vector<std::string>& log = s.form->Log;
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "Inner.down L 12,12");
    // The holder hears of the lost capture as a left release somewhere outside itself.
    EXPECT_TRUE(log[1].starts_with("Inner.up L "));
    EXPECT_FALSE(
        (TRect{0, 0, s.form->Inner->Width(), s.form->Inner->Height()}.Contains(s.form->LastUp)));
    EXPECT_EQ(log[2], "error box Tincturo: Boom.");
    EXPECT_EQ(s.form->CaptureControl(), nullptr);

    // The release that follows is an ordinary event: no capture, so no click.
    s.form->FailOn.clear();
    s.form->Log.clear();
    s.form->MouseRelease(kLeft, ssLeft, kInInner);
    EXPECT_EQ(log, (std::vector<std::string>{"Inner.up L 12,12 +L"}));

    s.form->Log.clear();
    s.form->MousePress(kLeft, 0, kInInner);
    s.form->MouseRelease(kLeft, ssLeft, kInInner);
    EXPECT_EQ(log, (std::vector<std::string>{"Inner.down L 12,12", "Inner.click",
                                             "Inner.up L 12,12 +L"}));
    EXPECT_EQ(s.backend.ErrorBoxes().size(), 1u);
}

TEST(ErrorBox, AnErrorWithoutACaptureSendsNoExtraRelease) {
    SampleApp s;
    s.form->FailOn = "Inner.down";
    s.form->MousePress(kRight, 0, kInInner);
    EXPECT_EQ(s.form->Log,
              (std::vector<std::string>{"Inner.down R 12,12", "error box Tincturo: Boom."}));
}

TEST(ErrorBox, AnErrorInAMouseMoveDuringACaptureCancelsIt) {
    SampleApp s;
    s.form->MousePress(kLeft, 0, kInInner);
    s.form->FailOn = "Inner.move";
    s.form->MouseMove(ssLeft, {40, 40});
    ASSERT_EQ(s.form->Log.size(), 4u);
    EXPECT_TRUE(s.form->Log[2].starts_with("Inner.up L "));
    EXPECT_EQ(s.form->Log[3], "error box Tincturo: Boom.");
    EXPECT_EQ(s.form->CaptureControl(), nullptr);
}

TEST(ErrorBox, AnErrorBoxThatFailsIsReportedOnceOnStandardErrorAndTheProgramGoesOn) {
    SampleApp s;
    s.form->FailOn = "Swatch.click";
    s.backend.FailingBoxes = 1;
    testing::internal::CaptureStderr();
    s.form->MousePress(kLeft, 0, {185, 40});
    s.form->MouseRelease(kLeft, ssLeft, {185, 40});
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "tincturo: Boom (the error box failed: no box today)\n");
    EXPECT_TRUE(s.backend.ErrorBoxes().empty());

    // The next error shows its box as usual.
    s.form->MousePress(kLeft, 0, {185, 40});
    s.form->MouseRelease(kLeft, ssLeft, {185, 40});
    EXPECT_EQ(s.backend.ErrorBoxes().size(), 1u);
}

} // namespace
