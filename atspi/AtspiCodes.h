#pragma once

#include "toolkit/Accessibility.h"

#include <array>
#include <cstdint>

// The protocol's numbers for what the toolkit says of a control.
namespace AtspiCodes {

inline constexpr std::uint32_t kRoleApplication = 75;

std::uint32_t Role(TAccessRole role);
// The role's name as clients print it ("push button").
const char* RoleName(TAccessRole role);
// The state set: two 32-bit words, bit n of the set in word n / 32.
std::array<std::uint32_t, 2> States(TAccessStates states);
// The name of a state as events carry it ("focused").
const char* StateName(TAccessState state);

// Relation types.
inline constexpr std::uint32_t kLabelFor = 1;
inline constexpr std::uint32_t kLabelledBy = 2;

// Coordinate types.
inline constexpr std::uint32_t kScreenCoords = 0;
inline constexpr std::uint32_t kWindowCoords = 1;

} // namespace AtspiCodes
