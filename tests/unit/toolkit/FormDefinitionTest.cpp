/*
 * Checks that a form definition which adds the same control twice, or names a parent not yet
 * added, makes CreateForm throw a logic_error naming the offending control. Each form's
 * LoadDefinition records in referenceSetDuringLoad whether the global reference already pointed at
 * the form. The helper then checks that the reference was set during loading yet is null after the
 * failure, that the application holds no form and no main form, and that a later CreateForm still
 * yields the main form.
 */
#include "tests/unit/toolkit/SampleForm.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

class TwiceDefinedForm;
class LateParentForm;
TwiceDefinedForm* TwiceForm = nullptr;
LateParentForm* LateForm = nullptr;
// Whether the global reference already pointed at the form while its definition was loading.
bool referenceSetDuringLoad = false;

class TwiceDefinedForm : public TForm {
  public:
    explicit TwiceDefinedForm(TApplication& application) : TForm(application, "TwiceDefined") {}
    TPanel* Box = nullptr;
    TShape* Mark = nullptr;

  protected:
    void LoadDefinition() override {
        referenceSetDuringLoad = TwiceForm == this;
        FormDefinition<TwiceDefinedForm> def(*this);
        def.Add(&TwiceDefinedForm::Box, "Box").Bounds(0, 0, 50, 50);
        def.Add(&TwiceDefinedForm::Mark, "Mark", &TwiceDefinedForm::Box);
        // Box is added a second time after Mark already hangs on it, so the error must contain
        // "Box".
        def.Add(&TwiceDefinedForm::Box, "Box");
    }
};

class LateParentForm : public TForm {
  public:
    explicit LateParentForm(TApplication& application) : TForm(application, "LateParent") {}
    TPanel* Holder = nullptr;
    TShape* Mark = nullptr;

  protected:
    void LoadDefinition() override {
        referenceSetDuringLoad = LateForm == this;
        FormDefinition<LateParentForm> def(*this);
        // Mark's parent Holder is added only on the next line, so the failure names the child,
        // Mark.
        def.Add(&LateParentForm::Mark, "Mark", &LateParentForm::Holder);
        def.Add(&LateParentForm::Holder, "Holder");
    }
};

template <class T> void ExpectCreateFormFails(T*& reference, const std::string& named) {
    LoggingBackend backend;
    TApplication app(backend);
    // Cleared first, so the later check passes only if LoadDefinition ran and saw the reference
    // already set.
    referenceSetDuringLoad = false;
    try {
        app.CreateForm(reference);
        ADD_FAILURE() << "CreateForm did not fail";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
    }
    EXPECT_TRUE(referenceSetDuringLoad);
    EXPECT_EQ(reference, nullptr);
    EXPECT_TRUE(app.Forms().empty());
    EXPECT_EQ(app.MainForm(), nullptr);

    // The failed window leaves no trace: the next one created becomes the main form.
    SampleForm* sample = nullptr;
    app.CreateForm(sample);
    EXPECT_EQ(app.MainForm(), sample);
}

TEST(FormDefinition, AControlDefinedTwiceFailsWithItsName) {
    ExpectCreateFormFails(TwiceForm, "Box");
}

TEST(FormDefinition, AParentDefinedAfterItsChildFailsWithTheChildsName) {
    ExpectCreateFormFails(LateForm, "Mark");
}

} // namespace
