#pragma once

#include <string>

// For a process forked from the program to keep something after the program has ended: it goes
// on alone, in a session of its own (no signal from the program's terminal reaches it), with the
// standard streams on /dev/null, the root folder as its working folder, every signal's default
// action and none blocked, and no descriptor of the program's but `reportFd`, which becomes
// kBackgroundReportFd, and `dataFd` (or -1), which becomes kBackgroundDataFd; both stay open
// across an exec. `ps` and `top` show it as `title` and `shortName` until it execs. Touches
// nothing of the program's otherwise.
inline constexpr int kBackgroundReportFd = 3;
inline constexpr int kBackgroundDataFd = 4;
void DetachIntoBackground(int reportFd, int dataFd, const std::string& title,
                          const char* shortName);
