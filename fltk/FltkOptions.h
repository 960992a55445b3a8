#pragma once

// Sets every FLTK option the program relies on, in code. FLTK 1.3 otherwise fills its option
// table from its preference files the first time any option is read or set, and rewrites them
// (under $HOME/.fltk, and /etc/fltk as root); the program keeps no files. Call before anything
// asks FLTK for an option.
void SetFltkOptions();
