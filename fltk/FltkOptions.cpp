#include "fltk/FltkOptions.h"

#include "fltk/FltkVersion.h"

#include <FL/Fl.H>

// The option table and its "already read" flag are private to Fl, and its public setter reads
// the preference files first. An explicit instantiation may name private members, which lets
// this one file fill the table and mark it read without touching a file.
using FltkOptionTable = unsigned char[Fl::OPTION_LAST];
FltkOptionTable* FltkOptionTableAddress();
unsigned char* FltkOptionsReadFlagAddress();

template <FltkOptionTable* Table, unsigned char* ReadFlag> struct FltkOptionStorage {
    friend FltkOptionTable* FltkOptionTableAddress() { return Table; }
    friend unsigned char* FltkOptionsReadFlagAddress() { return ReadFlag; }
};
template struct FltkOptionStorage<&Fl::options_, &Fl::options_read_>;

void SetFltkOptions() {
    FltkOptionTable& options = *FltkOptionTableAddress();
    // Only Tab moves the focus between controls.
    options[Fl::OPTION_ARROW_FOCUS] = 0;
    // The focused control shows it.
    options[Fl::OPTION_VISIBLE_FOCUS] = 1;
    // A drag in an edit selects, also when it starts on selected text. FLTK would start dragging
    // that text out instead, in a loop of its own that swallows the button's release: the form
    // never saw it and kept the mouse captured for the edit. Our edits take no drops anyway.
    options[Fl::OPTION_DND_TEXT] = 0;
    // FLTK's own tooltips are not used; the form shows its hints itself.
    options[Fl::OPTION_SHOW_TOOLTIPS] = 0;
    // No file chooser is ever opened.
    options[Fl::OPTION_FNFC_USES_GTK] = 0;
    *FltkOptionsReadFlagAddress() = 1;
}
