#pragma once

#include <functional>
#include <string>

// Inside desktop/ only: the work of the background process that keeps a copied text on
// CLIPBOARD after the program has ended.
//
// Opens the display `displayName` (DISPLAY when empty) on a connection of its own, takes
// CLIPBOARD with `text` at a server timestamp, calls `owned` once the server has given it, and
// answers requests as ClipboardOwner does until the selection or its window is lost, or the server
// ends. False when it could not take the selection.
//
// It talks XCB, not Xlib: Xlib reads everything the server has for a client whenever it waits
// for an event or a reply, so a flood of requests would pile up in the keeper's memory, and
// stay there. XCB reads a few kilobytes at a time, once those already read are answered; a
// request that comes while the keeper is behind is dropped unanswered, and a MULTIPLE request
// (which needs a round trip, and so would read everything before its reply) is answered only
// when nothing else waits.
bool KeepClipboard(const std::string& displayName, const std::string& text,
                   const std::function<void()>& owned);
