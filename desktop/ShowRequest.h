#pragma once

// How the launcher asked the program to show itself. The X toolkit options "-iconic" and
// "-maximized" are the two requests; anything else is a normal start.
enum class ShowRequest { Normal, Maximized, Minimized };

ShowRequest ParseShowRequest(int argc, const char* const* argv);
