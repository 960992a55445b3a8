#pragma once

// Include <gtest/gtest.h> before this: Xlib's None and Bool macros break gtest's headers.
#include <X11/Xlib.h>

#include <memory>
#include <string>

struct XConnectionCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// An Xlib connection closed when it goes out of scope; empty when the display cannot be opened.
using XConnection = std::unique_ptr<Display, XConnectionCloser>;

inline XConnection OpenXConnection(const std::string& displayName) {
    return XConnection(XOpenDisplay(displayName.c_str()));
}
