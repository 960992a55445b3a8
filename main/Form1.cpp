#include "main/TForm1.h"

// The main window: the windows and ShowColorCodes reach it only through here.
TForm1* Form1 = nullptr;
