#pragma once

// Installs an X error handler that records errors instead of ending the process (a refused
// XGetImage raises BadMatch), and an IO error handler that reports a lost display on stderr
// and ends the process with lostDisplayStatus, without a core dump. Install them before the
// display is opened: a server that dies during start-up then gets our message too.
void InstallXErrorHandlers(int lostDisplayStatus = 1);

// Errors are printed at most three a second; the rest are counted, and one line gives their
// number at the next error printed or at exit. This prints that line now, if any are unshown.
void ReportUnshownXErrors();

// How many X errors the recording handler has seen since the program started.
unsigned long XErrorCount();
// The error code (BadMatch, BadWindow, ...) of the last one; 0 before any.
int LastXErrorCode();
