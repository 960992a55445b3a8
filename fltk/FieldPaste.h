#pragma once

#include "desktop/XDisplay.h"

#include <functional>
#include <string_view>

class Fl_Input;

// Pasting into a field from another client. FLTK 1.3's own selection and drop receiving trusts
// the sizes the other client announces and blocks on a stalled one, so it must never run: the
// events it would act on are taken before FLTK sees them, and pastes go through our own
// receiver in desktop/.

// Starts filtering the display's events; call once the display is open.
void InstallFieldPaste(XDisplay* display);

enum class PasteSource { Primary, Clipboard };

// Asks the owner of `source` for its text and, when it arrives, puts it in place of the field's
// selection, as much as the field has room for; then runs `changed`. A field deleted meanwhile,
// a refusing owner, one silent for 2 s or one not done in 10 s leave everything as it was.
void PasteIntoField(Fl_Input& field, PasteSource source, std::function<void()> changed);

// Puts text in place of the field's selection, cut at a character boundary so the field holds at
// most kMaxFieldBytes. False when nothing fit.
bool InsertIntoField(Fl_Input& field, std::string_view text);
