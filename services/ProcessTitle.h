#pragma once

#include <string>

// Names this process in `ps` and `top`: its command line (/proc/self/cmdline) becomes `title`, cut
// to the room the original arguments and environment strings took, and its short name
// (/proc/self/comm) becomes `shortName` (15 bytes at most). For a process forked to do one thing,
// which must not go on showing the command line of the program it came from. The environment is
// copied elsewhere first, since the title may take its place.
void SetProcessTitle(const std::string& title, const char* shortName);
