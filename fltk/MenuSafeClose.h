#pragma once

// FLTK 1.3 drops a window's close request (the window manager's close, Alt+F4) that arrives
// while a pop-up menu holds the grab. Installed once, this closes the menu instead, as Escape
// would, and delivers the close request as soon as the menu is gone.
void KeepCloseRequestsDuringMenus();
