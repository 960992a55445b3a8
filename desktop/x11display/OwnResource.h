#pragma once

#include "desktop/x11display/XDisplay.h"

// True when `id` names a resource (a window, a pixmap) this connection created: the server gives
// each connection its own range of ids. Another client can name any window in an event it sends
// us; only ours may be acted on.
bool IsOwnResource(XDisplay* display, unsigned long id);

// A hidden 1x1 input-only window of our own whose property changes we hear: the place where
// selections are received or offered.
unsigned long CreatePropertyWindow(XDisplay* display);
