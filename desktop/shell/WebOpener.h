#pragma once

#include <string>

// Hands a web address to the desktop's opener (xdg-open), spawned with an argument vector and
// no shell. Does not wait for the browser; the child is reaped. The result is not reported.
void OpenWebAddress(const std::string& address);
