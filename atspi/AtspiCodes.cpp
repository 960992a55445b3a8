/*
 * Translates toolkit roles and states into the accessibility protocol's role numbers, role names,
 * state bits and state names. Roles go through a switch and states through one table.
 */
#include "atspi/AtspiCodes.h"

namespace AtspiCodes {

namespace {

struct RoleCode {
    std::uint32_t code;
    const char* name;
};

// TAccessRole::None, and any role the switch does not list, falls through to code 0, "invalid".
RoleCode Lookup(TAccessRole role) {
    switch (role) {
    case TAccessRole::Frame:
        return {23, "frame"};
    case TAccessRole::Dialog:
        return {16, "dialog"};
    case TAccessRole::Panel:
        return {39, "panel"};
    case TAccessRole::Label:
        return {29, "label"};
    case TAccessRole::Slider:
        return {51, "slider"};
    case TAccessRole::Image:
        return {27, "image"};
    case TAccessRole::Entry:
        return {79, "entry"};
    case TAccessRole::StatusBar:
        return {54, "status bar"};
    case TAccessRole::PushButton:
        return {43, "push button"};
    case TAccessRole::Link:
        return {88, "link"};
    case TAccessRole::None:
        break;
    }
    return {0, "invalid"};
}

struct StateCode {
    TAccessState state;
    std::uint32_t bit;
    const char* name;
};

constexpr StateCode kStates[] = {
    {asActive, 1, "active"},        {asEditable, 7, "editable"},
    {asEnabled, 8, "enabled"},      {asFocusable, 11, "focusable"},
    {asFocused, 12, "focused"},     {asHorizontal, 14, "horizontal"},
    {asIconified, 15, "iconified"}, {asSensitive, 24, "sensitive"},
    {asShowing, 25, "showing"},     {asSingleLine, 26, "single-line"},
    {asVisible, 30, "visible"},     {asSelectableText, 38, "selectable-text"},
};

} // namespace

std::uint32_t Role(TAccessRole role) {
    return Lookup(role).code;
}

const char* RoleName(TAccessRole role) {
    return Lookup(role).name;
}

// Each state present in `states` sets its bit. asFocused, bit 12, gives word 0 the value 0x1000;
// asSelectableText, bit 38, sets 1 << 6 in word 1.
std::array<std::uint32_t, 2> States(TAccessStates states) {
    std::array<std::uint32_t, 2> words{0, 0};
    for (const StateCode& s : kStates) {
        if ((states & s.state) != 0) {
            words[s.bit / 32] |= 1u << (s.bit % 32);
        }
    }
    return words;
}

// Only the single states in the table have names; any other value, such as two states combined,
// gives an empty string.
const char* StateName(TAccessState state) {
    for (const StateCode& s : kStates) {
        if (s.state == state) {
            return s.name;
        }
    }
    return "";
}

} // namespace AtspiCodes
