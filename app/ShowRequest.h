#pragma once

// How the launcher asked the program to show itself: the X toolkit options "-iconic" and
// "-maximized", or neither for a normal start.
enum class ShowRequest { Normal, Maximized, Minimized };
