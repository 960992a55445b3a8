/*
 * Sends synthetic pointer and keyboard input through XTest on a display the caller owns. Each
 * public call syncs before it returns. Keys are given as keysyms and mapped to keycodes through
 * the current keyboard map. Tap, KeyDown and KeyUp check that mapping before they send anything.
 * The private Key helper sends without syncing, so a chord goes out as one batch followed by one
 * sync.
 */
#include "tests/e2e/support/FakeInput.h"

#include <X11/extensions/XTest.h>

#include <algorithm>
#include <vector>

FakeInput::FakeInput(Display* display) : display_(display) {
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Only records whether XTest is present; the other methods send their requests regardless.
    available_ = XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) != 0;
}

void FakeInput::MoveTo(int rootX, int rootY) {
    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void FakeInput::MoveToScreen(int screen, int rootX, int rootY) {
    // XTest's motion stays on the pointer's screen here; a warp crosses to another.
    XWarpPointer(display_, None, RootWindow(display_, screen), 0, 0, 0, 0, rootX, rootY);
    XSync(display_, False);
}

void FakeInput::Press(unsigned int button) {
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
}

void FakeInput::Release(unsigned int button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void FakeInput::Click(int rootX, int rootY, unsigned int button) {
    MoveTo(rootX, rootY);
    Press(button);
    Release(button);
}

void FakeInput::Key(KeyCode code, bool down) {
    // No sync here; each public caller syncs once after its batch.
    XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
}

bool FakeInput::Tap(KeySym key, std::initializer_list<KeySym> modifiers) {
    std::vector<KeyCode> held;
    for (const KeySym modifier : modifiers) {
        held.push_back(XKeysymToKeycode(display_, modifier));
    }
    const KeyCode tapped = XKeysymToKeycode(display_, key);
    // Keycode 0 means the keysym is not on the keyboard map. Checking every key before sending
    // means no modifier is left pressed.
    if (tapped == 0 || std::find(held.begin(), held.end(), 0) != held.end()) {
        return false;
    }
    for (const KeyCode code : held) {
        Key(code, true);
    }
    Key(tapped, true);
    Key(tapped, false);
    // Reverse order: with {Control, Shift}, Shift goes up before Control.
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        Key(*it, false);
    }
    XSync(display_, False);
    return true;
}

bool FakeInput::KeyDown(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    if (code == 0) {
        return false;
    }
    Key(code, true);
    XSync(display_, False);
    return true;
}

bool FakeInput::KeyUp(KeySym key) {
    const KeyCode code = XKeysymToKeycode(display_, key);
    if (code == 0) {
        return false;
    }
    Key(code, false);
    XSync(display_, False);
    return true;
}
