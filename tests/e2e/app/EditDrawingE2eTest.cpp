// What the five code fields show on the screen while the focus moves among them: the white
// face, the sunken border and the text must stay drawn, in the field that takes the focus and
// in every field the focus leaves.
#include "tests/e2e/app/TincturoSession.h"

#include "tests/e2e/support/ScreenPixels.h"
#include "tests/e2e/support/WaitUntil.h"

#include <X11/keysym.h>

#include <array>
#include <set>
#include <sstream>

namespace {

using namespace MainLayout;

struct Field {
    const char* name;
    ClientRect edit;
};
constexpr std::array<Field, 5> kFields = {{
    {"html", kHtml},
    {"delphi", kDelphi},
    {"r", kRed},
    {"g", kGreen},
    {"b", kBlue},
}};

// The spots of one field that tell whether it is drawn whole.
struct FieldLook {
    // The sunken border: outer and inner ring, at a corner and along each side.
    std::array<std::uint32_t, 5> border{};
    // The face right of the text (the fields' texts are short), where nothing but white belongs.
    std::uint32_t face = 0;
    // Columns of the text area holding a dark pixel: the glyphs (or a selection) span several,
    // a lone caret one or two.
    int darkColumns = 0;
};

bool operator==(const FieldLook& a, const FieldLook& b) {
    return a.border == b.border && a.face == b.face && a.darkColumns == b.darkColumns;
}

FieldLook ReadLook(TincturoSession& session, const ClientRect& e) {
    FieldLook look;
    const RootPoint origin = session.ToRoot({e.x, e.y});
    const RootSnapshot shot(session.X(), origin.x, origin.y, e.width, e.height);
    if (!shot.Valid()) {
        return look;
    }
    const auto at = [&](int dx, int dy) { return shot.At(origin.x + dx, origin.y + dy); };
    look.border = {at(0, 0), at(1, 1), at(0, e.height / 2), at(e.width / 2, 0),
                   at(e.width - 1, e.height - 1)};
    look.face = at(e.width - 10, e.height / 2);
    std::set<int> columns;
    for (int dx = 2; dx < e.width - 12; ++dx) {
        for (int dy = 3; dy < e.height - 3; ++dy) {
            const std::uint32_t rgb = at(dx, dy);
            const unsigned luma =
                ((rgb >> 16 & 0xFF) * 3 + (rgb >> 8 & 0xFF) * 6 + (rgb & 0xFF)) / 10;
            if (luma < 0x80) {
                columns.insert(dx);
            }
        }
    }
    look.darkColumns = static_cast<int>(columns.size());
    return look;
}

std::string Describe(const FieldLook& look) {
    std::ostringstream out;
    out << "border";
    for (std::uint32_t rgb : look.border) {
        out << ' ' << PixelText(rgb);
    }
    out << ", face " << PixelText(look.face) << ", dark text columns " << look.darkColumns;
    return out.str();
}

class EditDrawingE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(session_.Ready());
        ASSERT_TRUE(session_.Start());
        ASSERT_TRUE(session_.WaitUntilShown());
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            before_[i] = ReadLook(session_, kFields[i].edit);
            ASSERT_EQ(before_[i].face, Colors::kWhite) << kFields[i].name;
            ASSERT_GE(before_[i].darkColumns, 3) << kFields[i].name << " shows no text";
        }
    }

    // Whole: the border as it was drawn at start, a white face and the text.
    ::testing::AssertionResult Whole(std::size_t i) {
        const FieldLook look = ReadLook(session_, kFields[i].edit);
        if (look.border == before_[i].border && look.face == Colors::kWhite &&
            look.darkColumns >= 3) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << kFields[i].name << " shows " << Describe(look)
                                             << "; at start " << Describe(before_[i]);
    }

    // After an action on field `acted`: once the program has drawn its answer (that field's
    // pixels changed: a caret, a selection, a menu), every field is whole.
    void ExpectAllWhole(std::size_t acted, const std::string& action) {
        const FieldLook start = ReadLook(session_, kFields[acted].edit);
        WaitUntil([&] { return !(ReadLook(session_, kFields[acted].edit) == start); }, 1000);
        XSync(session_.X(), False);
        for (std::size_t i = 0; i < kFields.size(); ++i) {
            ::testing::AssertionResult whole = Whole(i);
            WaitUntil([&] { return bool(whole = Whole(i)); }, 500);
            EXPECT_TRUE(whole) << "after " << action << " " << kFields[acted].name;
        }
    }

    TincturoSession session_;
    std::array<FieldLook, kFields.size()> before_{};
};

TEST_F(EditDrawingE2eTest, ClickingIntoEachFieldKeepsEveryFieldDrawn) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        session_.Click(kFields[i].edit.At(4, kFields[i].edit.height / 2));
        ExpectAllWhole(i, "a click into");
    }
}

TEST_F(EditDrawingE2eTest, TypingAndSelectingKeepEveryFieldDrawn) {
    const std::size_t html = 0;
    session_.Click(kFields[html].edit.At(kFields[html].edit.width - 20, 8));
    ASSERT_TRUE(session_.Input().Tap(XK_End));
    ASSERT_TRUE(session_.Input().Tap(XK_7));
    ExpectAllWhole(html, "typing into");
    ASSERT_TRUE(session_.Input().Tap(XK_Home, {XK_Shift_L}));
    ExpectAllWhole(html, "selecting in");
    ASSERT_TRUE(session_.Input().Tap(XK_Tab));
    ExpectAllWhole(html + 1, "Tab out of");
}

TEST_F(EditDrawingE2eTest, TabIntoEachFieldKeepsEveryFieldDrawn) {
    // The focus starts on the red slider; three Tabs reach the first field.
    for (int slider = 0; slider < 2; ++slider) {
        ASSERT_TRUE(session_.Input().Tap(XK_Tab));
    }
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        ASSERT_TRUE(session_.Input().Tap(XK_Tab));
        ExpectAllWhole(i, "Tab into");
    }
    // Shift+Tab goes back through them.
    for (std::size_t i = kFields.size() - 1; i-- > 0;) {
        ASSERT_TRUE(session_.Input().Tap(XK_Tab, {XK_Shift_L}));
        ExpectAllWhole(i, "Shift+Tab into");
    }
}

TEST_F(EditDrawingE2eTest, RightClickingEachFieldKeepsEveryFieldDrawn) {
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const ClientRect& e = kFields[i].edit;
        // At the right end, so the menu opens clear of the field's text, face and left border.
        const RootPoint at = session_.ToRoot(e.At(e.width - 3, e.height / 2));
        session_.Input().Click(at.x, at.y, Button3);
        ASSERT_TRUE(WaitUntil([&] { return !ViewablePopups(session_.X()).empty(); }, kReactMs))
            << "no menu over " << kFields[i].name;
        // While the menu is open, what it leaves uncovered of the field.
        const auto uncovered = [&] {
            const FieldLook look = ReadLook(session_, e);
            return look.border[0] == before_[i].border[0] &&
                   look.border[1] == before_[i].border[1] &&
                   look.border[2] == before_[i].border[2] && look.face == Colors::kWhite &&
                   look.darkColumns >= 3;
        };
        EXPECT_TRUE(WaitUntil(uncovered, 1000))
            << kFields[i].name << " under its menu: " << Describe(ReadLook(session_, e));
        ASSERT_TRUE(session_.Input().Tap(XK_Escape));
        ASSERT_TRUE(WaitUntil([&] { return ViewablePopups(session_.X()).empty(); }, kReactMs));
        ExpectAllWhole(i, "a right click (menu closed) on");
    }
}

} // namespace
