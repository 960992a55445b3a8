#pragma once

#include "toolkit/Accessibility.h"

#include <functional>
#include <string>

class AccessibleTree;
struct SdBusLibrary;
struct sd_bus;

// Turns the toolkit's notices into the protocol's events on our objects' paths. Controls that
// are not exposed send nothing; offsets go out in characters.
class EventEmitter : public TAccessObserver {
  public:
    EventEmitter(const SdBusLibrary& bus, sd_bus* connection, const AccessibleTree& tree,
                 std::function<void()> sent);

    void StateChanged(TControl& control, TAccessState state, bool on) override;
    void WindowActivated(TForm& form, bool active) override;
    void NameChanged(TControl& control) override;
    void DescriptionChanged(TControl& control) override;
    void ValueChanged(TControl& control) override;
    void TextInserted(TControl& control, std::size_t at, std::string_view text) override;
    void TextDeleted(TControl& control, std::size_t at, std::string_view text) override;
    void CaretMoved(TControl& control, std::size_t at) override;
    void SelectionChanged(TControl& control) override;

  private:
    // One signal: (detail, detail1, detail2, any_data, {}).
    void Emit(const TControl& control, const char* interface, const char* member,
              const char* detail, int detail1, int detail2, char dataType, const void* data);
    void TextChanged(TControl& control, const char* kind, std::size_t at, std::string_view text);

    const SdBusLibrary& bus_;
    sd_bus* connection_;
    const AccessibleTree& tree_;
    std::function<void()> sent_;
};
