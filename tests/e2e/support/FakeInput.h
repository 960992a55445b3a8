#pragma once

#include <X11/Xlib.h>

#include <initializer_list>

// A user's pointer and keyboard, replayed through XTest. Each call reaches the server before it
// returns; what the program makes of it is for the caller to wait on.
class FakeInput {
  public:
    // The display must offer XTest: check Available().
    explicit FakeInput(Display* display);

    bool Available() const { return available_; }

    void MoveTo(int rootX, int rootY);
    // To (rootX, rootY) of another X screen of the display.
    void MoveToScreen(int screen, int rootX, int rootY);
    void Press(unsigned int button = Button1);
    void Release(unsigned int button = Button1);
    // Moves there, then presses and releases.
    void Click(int rootX, int rootY, unsigned int button = Button1);
    // Presses the modifiers in order, taps the key, releases the modifiers in reverse. False
    // (and nothing sent) when the keyboard map lacks one of the keys.
    bool Tap(KeySym key, std::initializer_list<KeySym> modifiers = {});
    // One key goes down, or up; a second KeyDown of a key already down is a repeat, as a held
    // key's auto-repeat. False (and nothing sent) when the keyboard map lacks the key.
    bool KeyDown(KeySym key);
    bool KeyUp(KeySym key);

  private:
    void Key(KeyCode code, bool down);

    Display* display_;
    bool available_ = false;
};
