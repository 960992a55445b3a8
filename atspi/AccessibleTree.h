#pragma once

#include <string>
#include <string_view>
#include <vector>

class TApplication;
class TControl;
class TForm;

// The tree a screen reader walks: the application at the root, its windows under it, and in
// each window the controls that mean something (a role other than None), each under its
// nearest such ancestor. Paths and ids are made of the windows' own names, so they stay the same
// from run to run: /org/a11y/atspi/accessible/Form1/html is "Form1.html".
class AccessibleTree {
  public:
    static constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
    static constexpr const char* kNullPath = "/org/a11y/atspi/null";

    explicit AccessibleTree(const TApplication& application) : application_(application) {}

    // The object a path names: a control, or null for the root; false when it names none.
    bool Resolve(std::string_view path, TControl** control) const;
    std::string PathOf(const TControl* control) const;
    // "Form1.html", "Form1"; empty for the root.
    std::string IdOf(const TControl* control) const;

    std::vector<TControl*> Children(const TControl* control) const;
    // The nearest exposed ancestor; null for a window (its parent is the root).
    TControl* Parent(const TControl& control) const;
    int IndexInParent(const TControl* control) const;
    // The exposed controls labelled by `label`.
    std::vector<TControl*> LabelFor(const TControl& label) const;

    static bool Exposed(const TControl& control);

  private:
    std::vector<TForm*> Windows() const;
    void CollectExposed(const TControl& container, std::vector<TControl*>& out) const;

    const TApplication& application_;
};
