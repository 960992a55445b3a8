#include "tests/unit/toolkit/GreyPixels.h"
#include "tests/unit/toolkit/SampleForm.h"
#include "toolkit/TButton.h"
#include "toolkit/TErrorBox.h"
#include "toolkit/TErrorSign.h"
#include "toolkit/TMessageText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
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

// The error box form itself, on a backend whose message loop runs a script as if its events
// arrived while the box is up. Headless text is 6 pixels a character and 17 pixels a line in
// the box's 14-pixel font, so "OK" is 12 pixels wide and its button 52 x 27.
class ScriptedLoopBackend : public LoggingBackend {
  public:
    // Each loop entered runs the next script.
    std::vector<std::function<void()>> Scripts;
    // For each loop entered: whether its end condition held when it returned.
    std::vector<bool> LoopsEnded;

    void RunMessageLoop(const std::function<bool()>& terminated) override {
        if (!Scripts.empty()) {
            const std::function<void()> script = std::move(Scripts.front());
            Scripts.erase(Scripts.begin());
            script();
        }
        LoopsEnded.push_back(terminated());
    }
};

struct BoxApp {
    BoxApp() {
        app.Title = "Tincturo";
        app.CreateForm(form);
        backend.Log = &form->Log;
    }

    ScriptedLoopBackend backend;
    TApplication app{backend};
    SampleForm* form = nullptr;
    TErrorBox box{app};
};

std::string Words(int count) {
    std::string words;
    for (int i = 0; i < count; ++i) {
        words += i == 0 ? "abcdefghi" : " abcdefghi";
    }
    return words;
}

struct LayoutCase {
    const char* name;
    int screenWidth;
    std::string text;
    std::vector<std::string> lines;
    int width;
    int height;
};

// The text wraps at min(560, screen width - 160) but never below 100 pixels; the message area is
// the text plus 10 pixels, at least 340 x 30; the box adds the sign and margins around it (80
// pixels across) and the button row below (27 + 30 pixels).
const LayoutCase kLayoutCases[] = {
    {"one short line", 1024, "Boom.", {"Boom."}, 420, 87},
    {"no text", 1024, "", {}, 420, 87},
    {"its own line breaks", 1024, "first line\nsecond", {"first line", "second"}, 420, 101},
    {"wrapped at 560 pixels", 1024, Words(20), {Words(9), Words(9), Words(2)}, 624, 118},
    {"wrapped at screen width - 160",
     400,
     Words(20),
     {Words(4), Words(4), Words(4), Words(4), Words(4)},
     420,
     152},
    {"wrapped at 100 pixels at least", 200, Words(3), {Words(1), Words(1), Words(1)}, 420, 118},
};

TEST(ErrorBoxForm, WrapsTheTextAndSizesTheBoxToIt) {
    for (const LayoutCase& c : kLayoutCases) {
        SCOPED_TRACE(c.name);
        BoxApp s;
        s.backend.Screen.Width = c.screenWidth;
        s.box.LayOut("Tincturo", c.text);

        EXPECT_EQ(s.box.Caption, "Tincturo");
        EXPECT_EQ(s.box.Message->Lines(), c.lines);
        EXPECT_EQ(s.box.ClientWidth(), c.width);
        EXPECT_EQ(s.box.ClientHeight(), c.height);
        // The message fills the room right of the sign; the button sits in the bottom-right
        // corner, 10 pixels in.
        EXPECT_EQ(s.box.Sign->Bounds(), (TRect{10, 10, 50, 50}));
        EXPECT_EQ(s.box.Message->Bounds(), (TRect{70, 10, c.width - 80, c.height - 57}));
        EXPECT_EQ(s.box.Ok->Bounds(), (TRect{c.width - 62, c.height - 37, 52, 27}));
    }
}

struct CloseCase {
    const char* name;
    void (*act)(TErrorBox& box);
    bool closes;
};

constexpr TPoint kOnOk{380, 60}; // the button is at (358, 50), 52 x 27, for "Boom."

const CloseCase kCloseCases[] = {
    {"OK clicked",
     [](TErrorBox& box) {
         box.MousePress(TMouseButton::mbLeft, 0, kOnOk);
         box.MouseRelease(TMouseButton::mbLeft, ssLeft, kOnOk);
     },
     true},
    {"Return",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kReturn, 0, "", 0});
     },
     true},
    {"Escape",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kEscape, 0, "", 0});
     },
     true},
    {"Space",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kOther, 0, " ", 0});
     },
     true},
    {"the window manager's close", [](TErrorBox& box) { box.CloseRequested(); }, true},
    {"Tab",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kTab, 0, "", 0});
     },
     false},
    {"a letter",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kOther, U'o', "o", 0});
     },
     false},
    {"Shift+Space",
     [](TErrorBox& box) {
         box.KeyDown({TKey::kOther, 0, " ", ssShift});
     },
     false},
    {"OK pressed but released outside it",
     [](TErrorBox& box) {
         box.MousePress(TMouseButton::mbLeft, 0, kOnOk);
         box.MouseMove(ssLeft, {100, 60});
         box.MouseRelease(TMouseButton::mbLeft, ssLeft, {100, 60});
     },
     false},
};

TEST(ErrorBoxForm, RunsModallyUntilOkReturnEscapeSpaceOrTheWindowManagerClosesIt) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        BoxApp s;
        bool shownAndFocused = false;
        bool closedByTheAct = false;
        s.backend.Scripts.push_back([&] {
            shownAndFocused = s.box.Visible && s.box.Ok->Focused();
            c.act(s.box);
            closedByTheAct = !s.box.Visible;
            // What stays open is closed the usual way, so the box's loop ends.
            s.box.KeyDown({TKey::kReturn, 0, "", 0});
        });

        s.box.Run("Tincturo", "Boom.");

        EXPECT_TRUE(shownAndFocused);
        EXPECT_EQ(closedByTheAct, c.closes);
        EXPECT_EQ(s.backend.LoopsEnded, std::vector<bool>{true});
        EXPECT_FALSE(s.box.Visible);
        EXPECT_EQ(s.app.ModalForm(), nullptr);
    }
}

TEST(ErrorBoxForm, WhileItIsUpTheOtherFormsIgnoreTheMouseAndTheirCloseAndPassOnTheKeys) {
    BoxApp s;
    bool closedByAKeyOfTheMainForm = false;
    s.backend.Scripts.push_back([&] {
        EXPECT_EQ(s.app.ModalForm(), &s.box);
        s.form->MousePress(TMouseButton::mbLeft, 0, {185, 40});
        s.form->MouseMove(ssLeft, {186, 41});
        s.form->MouseRelease(TMouseButton::mbLeft, ssLeft, {186, 41});
        s.form->CloseRequested();
        s.form->KeyDown({TKey::kTab, 0, "", 0});
        EXPECT_TRUE(s.form->Log.empty());
        EXPECT_EQ(s.form->ActiveControl(), nullptr);
        EXPECT_FALSE(s.app.Terminated());
        EXPECT_TRUE(s.box.Visible);
        // The window manager may still have the main window focused: its keys reach the box.
        s.form->KeyDown({TKey::kReturn, 0, "", 0});
        closedByAKeyOfTheMainForm = !s.box.Visible;
    });

    s.box.Run("Tincturo", "Boom.");

    EXPECT_TRUE(closedByAKeyOfTheMainForm);
    s.form->MousePress(TMouseButton::mbLeft, 0, {185, 40});
    EXPECT_EQ(s.form->Log, std::vector<std::string>{"Swatch.down L 5,32"});
}

TEST(ErrorBoxForm, TheBackendsOwnErrorBoxShowsOneBoxAtATimeUnderThePointer) {
    BoxApp s;
    std::string caption;
    std::string message;
    TPoint place;
    std::string secondError;
    s.backend.Scripts.push_back([&] {
        auto* shown = dynamic_cast<TErrorBox*>(s.app.ModalForm());
        ASSERT_NE(shown, nullptr);
        caption = shown->Caption;
        message = shown->Message->Caption();
        place = s.backend.WindowOf(*shown).Position();
        // An error while the box is up gets no box of its own, only a line in the log.
        testing::internal::CaptureStderr();
        s.backend.Backend::ShowErrorBox("Tincturo", "Again.");
        secondError = testing::internal::GetCapturedStderr();
        shown->KeyDown({TKey::kReturn, 0, "", 0});
    });

    s.backend.Pointer = {500, 400};
    s.backend.Backend::ShowErrorBox("Tincturo", "Boom.");

    EXPECT_EQ(caption, "Tincturo");
    EXPECT_EQ(message, "Boom.");
    // 420 x 87: the point 65 from its right and 6 from its bottom lies under the pointer.
    EXPECT_EQ(place, (TPoint{500 - 355, 400 - 81}));
    EXPECT_EQ(secondError, "Tincturo: Again.\n");
    EXPECT_EQ(s.backend.LoopsEnded, std::vector<bool>{true});
    EXPECT_EQ(s.app.ModalForm(), nullptr);
    EXPECT_TRUE(s.backend.ErrorBoxes().empty());
}

// Near an edge the box stays whole on the screen (1024 x 768, a frame of 8 x 30 round it).
TEST(ErrorBoxForm, UnderAPointerNearAnEdgeTheBoxStaysOnTheScreen) {
    const struct {
        TPoint pointer;
        TPoint place;
    } cases[] = {{{0, 0}, {0, 0}}, {{1023, 767}, {1024 - 428, 768 - 117}}};
    for (const auto& c : cases) {
        BoxApp s;
        TPoint place{-1, -1};
        s.backend.Scripts.push_back([&] {
            auto* shown = dynamic_cast<TErrorBox*>(s.app.ModalForm());
            ASSERT_NE(shown, nullptr);
            place = s.backend.WindowOf(*shown).Position();
            shown->KeyDown({TKey::kReturn, 0, "", 0});
        });
        s.backend.Pointer = c.pointer;
        s.backend.Backend::ShowErrorBox("Tincturo", "Boom.");
        EXPECT_EQ(place, c.place) << "pointer at " << c.pointer.X << "," << c.pointer.Y;
    }
}

// The old program's OK button, 60 x 27 and focused, right of its caption (columns 32..59): the
// return arrow and the frame, in grey-ramp letters.
const std::vector<std::string> kOkButtonRight = {
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWA", "TTTTTTTTTTTTTTTTTTTTTTTTTTMA", "ARARARARARARARARARARARARARMA",
    "RRRRRRRRRRRRRRRRRRRRRRRRRRMA", "RRRRRRRRRRRRRRRRRRRRRRRRARMA", "RRRRRRRRRRRRRRRRRRRRRRRRRRMA",
    "RRRRRRRRRRRRRRRRRRRRRRRRARMA", "RRRRRRRRRRRRRRRRRRRRRRRRRRMA", "RRRRRRRRRRRRRARRRRHHHHHRARMA",
    "RRRRRRRRRRRRAWRRRRHRRRWRRRMA", "RRRRRRRRRRRARWRRRRHRRRWRARMA", "RRRRRRRRRRARRWHHHHHRRRWRRRMA",
    "RRRRRRRRRARRRRRRRRRRRRWRARMA", "RRRRRRRRARRRRRRRRRRRRRWRRRMA", "RRRRRRRRRWRRRRRRRRRRRRWRARMA",
    "RRRRRRRRRRWRRWWWWWWWWWWRRRMA", "RRRRRRRRRRRWRWRRRRRRRRRRARMA", "RRRRRRRRRRRRWWRRRRRRRRRRRRMA",
    "RRRRRRRRRRRRRWRRRRRRRRRRARMA", "RRRRRRRRRRRRRRRRRRRRRRRRRRMA", "RRRRRRRRRRRRRRRRRRRRRRRRARMA",
    "RRRRRRRRRRRRRRRRRRRRRRRRRRMA", "RRRRRRRRRRRRRRRRRRRRRRRRARMA", "RARARARARARARARARARARARARRMA",
    "RRRRRRRRRRRRRRRRRRRRRRRRRRMA", "MMMMMMMMMMMMMMMMMMMMMMMMMMMA", "AAAAAAAAAAAAAAAAAAAAAAAAAAAA",
};

TEST(ErrorBoxForm, PaintsTheSignTheBackgroundAndTheOldProgramsOkButton) {
    BoxApp s;
    s.backend.Scripts.push_back([&] {
        // The old button: "OK" was 20 pixels wide there.
        s.box.Ok->SetBounds(350, 50, 60, 27);
        const RgbCanvas& canvas = s.backend.WindowOf(s.box).Paint();
        EXPECT_EQ(GreyRows(canvas, {350 + 32, 50, 28, 27}), kOkButtonRight);
        EXPECT_EQ(canvas.Pixel(5, 5), 0xC0C0C0u);   // the box's grey
        EXPECT_EQ(canvas.Pixel(10, 10), 0xF5F5F5u); // the sign's thin frame: lit top-left,
        EXPECT_EQ(canvas.Pixel(59, 10), 0x555555u); // dark bottom-right and corners
        EXPECT_EQ(canvas.Pixel(10, 59), 0x555555u);
        EXPECT_EQ(canvas.Pixel(59, 59), 0x555555u);
        EXPECT_EQ(canvas.Pixel(11, 11), 0xFF0000u); // red inside
        EXPECT_EQ(canvas.Pixel(58, 58), 0xFF0000u);
        s.box.Close();
    });
    s.box.Run("Tincturo", "Boom.");
}

TEST(ErrorBoxForm, TheButtonLooksPressedWhileHeldWithThePointerOverIt) {
    BoxApp s;
    std::vector<bool> down;
    s.backend.Scripts.push_back([&] {
        down.push_back(s.box.Ok->Down());
        s.box.MousePress(TMouseButton::mbLeft, 0, kOnOk);
        down.push_back(s.box.Ok->Down());
        s.box.MouseMove(ssLeft, {100, 60});
        down.push_back(s.box.Ok->Down());
        s.box.MouseMove(ssLeft, kOnOk);
        down.push_back(s.box.Ok->Down());
        const RgbCanvas& canvas = s.backend.WindowOf(s.box).Paint();
        // Sunken: dark outer top-left, lit outer bottom-right.
        EXPECT_EQ(canvas.Pixel(358, 50), 0x8A8A8Au);
        EXPECT_EQ(canvas.Pixel(358 + 51, 50 + 26), 0xF5F5F5u);
        s.box.MouseRelease(TMouseButton::mbLeft, ssLeft, kOnOk);
        down.push_back(s.box.Ok->Down());
    });
    s.box.Run("Tincturo", "Boom.");
    EXPECT_EQ(down, (std::vector<bool>{false, true, false, true, false}));
    EXPECT_FALSE(s.box.Visible);
}

} // namespace
