#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TControl;
class TForm;

// What a control means to a screen reader. None: the control is not shown to one (a plain
// panel); its children stand in its place.
enum class TAccessRole {
    None,
    Frame,
    Dialog,
    Panel,
    Label,
    Slider,
    Image,
    Entry,
    StatusBar,
    PushButton,
    Link,
};

// The states a screen reader reads, as bits.
enum TAccessState : unsigned {
    asEnabled = 1u << 0,
    asSensitive = 1u << 1,
    asVisible = 1u << 2,
    // Visible, not cut away entirely, in a window that is mapped and not minimised.
    asShowing = 1u << 3,
    asFocusable = 1u << 4,
    asFocused = 1u << 5,
    asEditable = 1u << 6,
    asSingleLine = 1u << 7,
    asSelectableText = 1u << 8,
    asHorizontal = 1u << 9,
    asIconified = 1u << 10,
    // A window that has the keyboard focus.
    asActive = 1u << 11,
};
using TAccessStates = unsigned;

// A control's range and place in it (a slider's).
struct TAccessValue {
    double Minimum = 0;
    double Maximum = 0;
    double Step = 1;
    double Current = 0;
};

// What a program or a window definition says of a control beyond what its class implies.
struct TAccessInfo {
    // Unset: the class's own role.
    std::optional<TAccessRole> Role;
    // Empty: the caption, or the label it is labelled by.
    std::string Name;
    // Empty: the hint, when the control shows one.
    std::string Description;
    // The label that names it, as a relation a screen reader follows.
    const TControl* LabelledBy = nullptr;
};

// Told what changed, for a screen reader. Text offsets are in bytes of UTF-8, as the controls
// keep them.
class TAccessObserver {
  public:
    virtual ~TAccessObserver() = default;
    virtual void StateChanged(TControl& control, TAccessState state, bool on) = 0;
    virtual void WindowActivated(TForm& form, bool active) = 0;
    virtual void NameChanged(TControl& control) = 0;
    virtual void DescriptionChanged(TControl& control) = 0;
    virtual void ValueChanged(TControl& control) = 0;
    virtual void TextInserted(TControl& control, std::size_t at, std::string_view text) = 0;
    virtual void TextDeleted(TControl& control, std::size_t at, std::string_view text) = 0;
    virtual void CaretMoved(TControl& control, std::size_t at) = 0;
    virtual void SelectionChanged(TControl& control) = 0;
};

// The one observer, or none: a control's notice costs one test of this pointer when no screen
// reader listens.
class Accessibility {
  public:
    static TAccessObserver* Observer() { return observer_; }
    static void SetObserver(TAccessObserver* observer) { observer_ = observer; }

  private:
    static inline TAccessObserver* observer_ = nullptr;
};
