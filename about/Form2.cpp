#include "about/TForm2.h"

// The About window: the main window's chrome reaches it only through here.
TForm2* Form2 = nullptr;
