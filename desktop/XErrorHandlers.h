#pragma once

// Installs an X error handler that records errors instead of ending the process (a refused
// XGetImage raises BadMatch), and an IO error handler that reports a lost display on stderr
// and ends the process with lostDisplayStatus, without a core dump. The toolkit installs its
// own handlers when it opens the display, so call this after that.
void InstallXErrorHandlers(int lostDisplayStatus = 1);

// How many X errors the recording handler has seen since the program started.
unsigned long XErrorCount();
// The error code (BadMatch, BadWindow, ...) of the last one; 0 before any.
int LastXErrorCode();
