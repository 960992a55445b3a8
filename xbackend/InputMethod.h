#pragma once

#include <string>

struct _XDisplay;
struct _XIM;
struct _XIC;
union _XEvent;
struct TKeyEvent;

// The X input method: dead keys, compose sequences and input-method servers (XMODIFIERS). Opened
// only when an edit first takes the focus: opening it parses the locale's compose table, a
// large part of a start for a field most users never type into.
class InputMethod {
  public:
    explicit InputMethod(_XDisplay* display) : display_(display) {}
    ~InputMethod();
    InputMethod(const InputMethod&) = delete;
    InputMethod& operator=(const InputMethod&) = delete;

    // Typing goes to `window` through the input method from now on; opens it the first time.
    void Focus(unsigned long window);
    // The window lost the keyboard focus, or no edit has it any more.
    void Unfocus(unsigned long window);
    // Whether the input method takes the event (part of a compose sequence, say).
    bool Filter(_XEvent& event);
    // A key press as the toolkit takes it; `textInput` when an edit has the focus.
    TKeyEvent Translate(_XEvent& event, bool textInput);

  private:
    void Open(unsigned long window);

    _XDisplay* display_;
    _XIM* method_ = nullptr;
    _XIC* context_ = nullptr;
    unsigned long focusWindow_ = 0;
    bool opened_ = false;
    bool focused_ = false;
};
