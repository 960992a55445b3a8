/*
 * Checks the accessibility tree against the fixture's forms. Each control's path is built from its
 * form and control names, and a path resolves back to its control exactly when that control is
 * exposed. The root path resolves to null, and each control's id joins the two names with a dot.
 * The exit button can be seen and clicked only after Maximise, and moving the red scroll changes
 * both a swatch's description and the html field's text.
 */
#include "atspi/AccessibleTree.h"
#include "tests/unit/main/WindowsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AccessibleTreeTest : public WindowsFixture {
  protected:
    // One tree over the fixture's application for each test.
    AccessibleTree tree{application};
};

TEST_F(AccessibleTreeTest, EveryExposedControlHasAStablePathThatResolvesBackToIt) {
    // Counted so the final check can demand more than 30, which fails a tree that exposes almost
    // nothing.
    int exposed = 0;
    for (TForm* form : {static_cast<TForm*>(Form1), static_cast<TForm*>(Form2)}) {
        for (TControl* control : form->AllControls()) {
            TControl* found = nullptr;
            const std::string path = tree.PathOf(control);
            SCOPED_TRACE(path);
            EXPECT_EQ(path, "/org/a11y/atspi/accessible/" + form->Name + "/" + control->Name);
            // A control that is not exposed still gets a path, but that path must not resolve.
            EXPECT_EQ(tree.Resolve(path, &found), AccessibleTree::Exposed(*control));
            if (AccessibleTree::Exposed(*control)) {
                EXPECT_EQ(found, control);
                ++exposed;
            }
        }
    }
    EXPECT_GT(exposed, 30);
    // Set to a non-null value first, so the check below proves that Resolve writes null for the
    // root.
    TControl* root = Form1;
    EXPECT_TRUE(tree.Resolve(AccessibleTree::kRootPath, &root));
    EXPECT_EQ(root, nullptr);
    // Each of these must fail to resolve: a form-and-name path, an empty name after the prefix, an
    // unknown form, and a path outside the prefix.
    for (const char* path : {"/org/a11y/atspi/accessible/Form1/main", "/org/a11y/atspi/accessible/",
                             "/org/a11y/atspi/accessible/Form9", "/other"}) {
        EXPECT_FALSE(tree.Resolve(path, &root)) << path;
    }
    EXPECT_EQ(tree.IdOf(Form1->html), "Form1.html");
}

TEST_F(AccessibleTreeTest, ThePanelsButtonsShowAndTakeAClickOnlyWhileTheWindowIsMaximised) {
    // Before Maximise the button is not showing, its click is refused and the application keeps
    // running.
    EXPECT_FALSE(Form1->exit->Showing());
    EXPECT_FALSE(Form1->exit->AccessClick());
    EXPECT_FALSE(application.Terminated());

    Maximise();

    EXPECT_TRUE(Form1->exit->Showing());
    EXPECT_TRUE(Form1->exit->AccessClick());
    EXPECT_TRUE(application.Terminated());
}

TEST_F(AccessibleTreeTest, TheCurrentColoursSwatchIsDescribedByItsCode) {
    // 51 is 0x33, so red alone at 51 reads as #330000 in both places.
    Form1->redscroll->SetAccessValue(51);
    EXPECT_EQ(Form1->colorbox2->AccessDescription(), "#330000");
    EXPECT_EQ(Form1->html->Text(), "#330000");
}

} // namespace
