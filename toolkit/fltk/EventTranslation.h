#pragma once

#include "toolkit/Types.h"

// The toolkit's view of FLTK's current event.
TShiftState CurrentShiftState();
TMouseButton CurrentButton();
TPoint CurrentWindowPoint();
