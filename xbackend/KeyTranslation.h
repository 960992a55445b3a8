#pragma once

#include "toolkit/Types.h"

#include <string>
#include <string_view>

// A key as X reports it turned into the toolkit's key: `keysym` as the layout gives it,
// `unshifted` the key's symbol at the first level (for Ctrl shortcuts), `state` X's modifier
// mask, `text` what the key typed (UTF-8). Control characters and any text typed with Ctrl or
// Alt held are dropped: shortcuts type nothing.
TKeyEvent TranslateKey(unsigned long keysym, unsigned long unshifted, unsigned state,
                       std::string text);
// The toolkit's shift state from X's modifier and button mask.
TShiftState ShiftStateFromX(unsigned state);
std::string Latin1ToUtf8(std::string_view latin1);
