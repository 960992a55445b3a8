#pragma once

#include <FL/Enumerations.H>

// fltk/ takes over parts of FLTK's internals (listed in fltk/TAKEN_OVER.md), each checked against
// this release only. Another release needs each item checked again before this changes.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3 && FL_PATCH_VERSION == 8,
              "fltk/ was written against FLTK 1.3.8: check every item of fltk/TAKEN_OVER.md "
              "against this FLTK release, then update this check");
