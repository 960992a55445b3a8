// Labels that size themselves to their text are measured, and their fonts opened, only once they
// can show: not while their form is hidden, not while the client area cuts them off.
#include "toolkit/FormDefinition.h"
#include "toolkit/TApplication.h"
#include "toolkit/TLabel.h"
#include "toolkit/TPanel.h"
#include "toolkit/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A headless backend that notes every text it is asked to measure.
class MeasuringBackend : public HeadlessBackend {
  public:
    std::vector<std::string> Measured;

    int TextWidth(const TFont& font, const std::string& text) override {
        Measured.push_back(text);
        return HeadlessBackend::TextWidth(font, text);
    }
};

// Client 200 x 100. Inside lies wholly in it, Straddling starts in it and runs past its right
// edge, Beyond starts right of it, and Parked sits on a panel that lies below it.
class LabelForm : public TForm {
  public:
    explicit LabelForm(TApplication& application) : TForm(application, "LabelForm") {}

    TLabel* Inside = nullptr;
    TLabel* Straddling = nullptr;
    TLabel* Beyond = nullptr;
    TPanel* Far = nullptr;
    TLabel* Parked = nullptr;

  protected:
    void LoadDefinition() override {
        SetClientSize(200, 100);
        FormDefinition<LabelForm> def(*this);
        def.Add(&LabelForm::Inside, "Inside").Bounds(8, 8, 10, 10).Caption("inside");
        def.Add(&LabelForm::Straddling, "Straddling").Bounds(190, 50, 5, 5).Caption("straddling");
        def.Add(&LabelForm::Beyond, "Beyond").Bounds(200, 8, 10, 10).Caption("beyond");
        def.Add(&LabelForm::Far, "Far").Bounds(8, 120, 100, 40);
        def.Add(&LabelForm::Parked, "Parked", &LabelForm::Far)
            .Bounds(4, 4, 10, 10)
            .Caption("parked");
    }
};

struct LabelApp {
    MeasuringBackend backend;
    TApplication application{backend};
    LabelForm* form = nullptr;
    LabelApp() { application.CreateForm(form); }
};

TEST(LabelSizing, AHiddenFormMeasuresNothing) {
    LabelApp s;
    EXPECT_TRUE(s.backend.Measured.empty());
    // Still the definition's size.
    EXPECT_EQ(s.form->Inside->Bounds(), (TRect{8, 8, 10, 10}));
}

TEST(LabelSizing, ShowingMeasuresOnlyTheLabelsTheClientAreaCanShow) {
    LabelApp s;
    s.form->Show();
    EXPECT_EQ(s.backend.Measured, (std::vector<std::string>{"inside", "straddling"}));
    EXPECT_EQ(s.form->Inside->Width(), s.backend.TextWidth(s.form->Inside->Font, "inside"));
    EXPECT_EQ(s.form->Beyond->Bounds(), (TRect{200, 8, 10, 10}));
    EXPECT_EQ(s.form->Parked->Bounds(), (TRect{4, 4, 10, 10}));
}

TEST(LabelSizing, GrowingTheClientAreaMeasuresWhatComesIntoViewOnce) {
    LabelApp s;
    s.form->Show();
    s.form->ClientResized(400, 300);
    const std::vector<std::string> all = {"inside", "straddling", "beyond", "parked"};
    EXPECT_EQ(s.backend.Measured, all);
    // Back to the designed size and out again: each label was sized once, for good.
    s.form->ClientResized(200, 100);
    s.form->ClientResized(400, 300);
    EXPECT_EQ(s.backend.Measured, all);
}

} // namespace
