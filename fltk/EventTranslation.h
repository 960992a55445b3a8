#pragma once

#include "toolkit/Types.h"

class TForm;

// The toolkit's view of FLTK's current event.
TShiftState CurrentShiftState();
TMouseButton CurrentButton();
TPoint CurrentWindowPoint();

// While FLTK holds one of its widgets pushed, that widget alone receives the drags and the
// release; it passes them here so the form's mouse rules see them too.
void PassPushedMouseEvent(TForm& form, int event);
