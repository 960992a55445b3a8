#pragma once

#include "resources/WindowIcons.h"

#include <span>
#include <string>

struct _XDisplay;

struct TopLevelProperties {
    std::string title;
    // The shorter name a task bar or an icon shows.
    std::string iconTitle;
    bool decorated;
    // Mapped minimised, without being activated.
    bool iconic;
    std::span<const WindowIcon> icons;
};

// What a top-level window tells the window manager and the desktop before it is first mapped:
// its titles, class, process and machine, input and initial state hints, icons and, for an
// undecorated window, no decorations and no task-bar entry.
void SetTopLevelProperties(_XDisplay* display, unsigned long window,
                           const TopLevelProperties& properties);

// A modal box: transient for `owner` (when it has a window) and in the modal state.
void MarkModal(_XDisplay* display, unsigned long window, unsigned long owner);
