/*
 * Maps the application's forms and controls to object paths, ids and parent-child links for the
 * accessibility bus, showing only controls whose role is not None. Windows() lists the exposed
 * forms. Children, Parent and IndexInParent all work over the same exposed-only view: a container
 * with no role is skipped, and its exposed descendants count as children of its nearest exposed
 * ancestor. Resolve reads back the paths that PathOf builds from the prefix and the form and
 * control names.
 */
#include "atspi/AccessibleTree.h"

#include "toolkit/TApplication.h"
#include "toolkit/TForm.h"

#include <algorithm>

namespace {

constexpr std::string_view kPrefix = "/org/a11y/atspi/accessible/";

} // namespace

bool AccessibleTree::Exposed(const TControl& control) {
    return control.AccessRole() != TAccessRole::None;
}

std::vector<TForm*> AccessibleTree::Windows() const {
    std::vector<TForm*> windows;
    for (const auto& form : application_.Forms()) {
        if (Exposed(*form)) {
            windows.push_back(form.get());
        }
    }
    return windows;
}

// Splits what follows the prefix at the first slash. For .../Form1/html, formName is "Form1" and
// name is "html"; with no slash the path names the window itself. Only the first exposed window
// with that name is searched, and the control must be exposed too, so a path to an unexposed
// control resolves to nothing.
bool AccessibleTree::Resolve(std::string_view path, TControl** control) const {
    *control = nullptr;
    if (path == kRootPath) {
        return true;
    }
    if (!path.starts_with(kPrefix)) {
        return false;
    }
    const std::string_view rest = path.substr(kPrefix.size());
    const std::size_t slash = rest.find('/');
    const std::string_view formName = rest.substr(0, slash);
    for (TForm* form : Windows()) {
        if (form->Name != formName) {
            continue;
        }
        if (slash == std::string_view::npos) {
            *control = form;
            return true;
        }
        const std::string_view name = rest.substr(slash + 1);
        for (TControl* c : form->AllControls()) {
            if (c->Name == name && Exposed(*c)) {
                *control = c;
                return true;
            }
        }
        return false;
    }
    return false;
}

// A control outside any form gets the null path, because its path needs a window name.
std::string AccessibleTree::PathOf(const TControl* control) const {
    if (control == nullptr) {
        return kRootPath;
    }
    const TForm* form = control->Form();
    if (form == nullptr) {
        return kNullPath;
    }
    std::string path = std::string(kPrefix) + form->Name;
    if (control != form) {
        path += "/" + control->Name;
    }
    return path;
}

std::string AccessibleTree::IdOf(const TControl* control) const {
    if (control == nullptr) {
        return {};
    }
    const TForm* form = control->Form();
    if (form == nullptr || form == control) {
        return control->Name;
    }
    return form->Name + "." + control->Name;
}

// A control that is not windowed has no children here. An unexposed child is not listed but is
// searched through, so its exposed descendants rise to this level; the search stops at each
// exposed child.
void AccessibleTree::CollectExposed(const TControl& container, std::vector<TControl*>& out) const {
    const auto* windowed = dynamic_cast<const TWinControl*>(&container);
    if (windowed == nullptr) {
        return;
    }
    for (TControl* child : windowed->Children()) {
        if (Exposed(*child)) {
            out.push_back(child);
        } else {
            CollectExposed(*child, out);
        }
    }
}

std::vector<TControl*> AccessibleTree::Children(const TControl* control) const {
    if (control == nullptr) {
        std::vector<TForm*> windows = Windows();
        return {windows.begin(), windows.end()};
    }
    std::vector<TControl*> children;
    CollectExposed(*control, children);
    return children;
}

TControl* AccessibleTree::Parent(const TControl& control) const {
    for (TControl* up = control.Parent(); up != nullptr; up = up->Parent()) {
        if (Exposed(*up)) {
            return up;
        }
    }
    return nullptr;
}

// Looks in the list Children gives for the exposed parent, which is the windows when Parent is
// null, so the index agrees with what Children reports; -1 when the control is absent.
int AccessibleTree::IndexInParent(const TControl* control) const {
    if (control == nullptr) {
        return -1;
    }
    const std::vector<TControl*> siblings = Children(Parent(*control));
    const auto it = std::find(siblings.begin(), siblings.end(), control);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

// Scans every control of the label's form; a label with no form labels nothing.
std::vector<TControl*> AccessibleTree::LabelFor(const TControl& label) const {
    std::vector<TControl*> labelled;
    const TForm* form = label.Form();
    if (form == nullptr) {
        return labelled;
    }
    for (TControl* c : form->AllControls()) {
        if (c->Access.LabelledBy == &label && Exposed(*c)) {
            labelled.push_back(c);
        }
    }
    return labelled;
}
