#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text from outside the program (an argument, a display's name, what a server said), made fit
// to show in a message on a terminal: a control character, a byte that starts no UTF-8
// character and the backslash become escapes (\x1B, \xFF, \\), so nothing of it can drive the
// terminal; a text longer than maxBytes is cut at a character and ends with "...".
std::string ShownText(std::string_view text, std::size_t maxBytes = 64);
