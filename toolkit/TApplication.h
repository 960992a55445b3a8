#pragma once

#include "toolkit/Backend.h"
#include "toolkit/HintController.h"
#include "toolkit/TForm.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class THintWindow;

// Sees every key before the form handles it: a screen reader's bridge that lets the reader
// consume keys. Hold() returns true when it keeps a press, to hand it on later with
// TForm::DeliverKey (or never, when the reader consumed it); releases are only shown to it.
class TKeyGate {
  public:
    virtual ~TKeyGate() = default;
    virtual bool Hold(TForm& form, const TKeyEvent& key) = 0;
};

// The application object: its title, the windows it owns (the first created is the main form),
// the message loop, the hints and the error box.
class TApplication {
  public:
    explicit TApplication(Backend& backend);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    std::string Title;
    // None unless a screen reader listens.
    TKeyGate* KeyGate = nullptr;
    // Runs each time the main window gains the keyboard focus.
    std::function<void()> OnMainWindowActivated;

    Backend& GetBackend() const { return backend_; }
    HintController& Hints() { return hints_; }

    // Allocates the form, sets `reference` to it, then loads its definition, so the reference is
    // valid while the controls are created. On failure the reference is reset and the error
    // passes on.
    template <class T> void CreateForm(T*& reference) {
        auto form = std::make_unique<T>(*this);
        reference = form.get();
        try {
            AdoptForm(std::move(form));
        } catch (...) {
            reference = nullptr;
            throw;
        }
    }

    TForm* MainForm() const { return forms_.empty() ? nullptr : forms_.front().get(); }
    const std::vector<std::unique_ptr<TForm>>& Forms() const { return forms_; }

    // Shows the main form in `startState` (minimised: iconic, restored later by the desktop) and
    // handles events until terminated.
    void Run(TWindowState startState);
    // The quit request: the loop ends once the current event has been handled.
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }

    // The error box: cancels any mouse capture, then shows the message (a full stop appended
    // unless it is empty or ends in a character at or below '.') captioned with the title.
    void ShowException(const std::string& message);

    // The form shown with ShowModal that takes the input now, if any.
    TForm* ModalForm() const { return modalForm_; }
    // The toolkit's own hint window: made when a hint first shows, then reused.
    THintWindow& HintWindow();
    // Hides the hint window, if there is one.
    void HideHintWindow();

  private:
    friend class TForm;
    void AdoptForm(std::unique_ptr<TForm> form);

    Backend& backend_;
    HintController hints_;
    std::vector<std::unique_ptr<TForm>> forms_;
    bool terminated_ = false;
    TForm* modalForm_ = nullptr;
    std::unique_ptr<THintWindow> hintWindow_;
};

// The application the running program was built with.
extern TApplication* Application;

// Runs one event's handlers; an error raised inside goes to the error box and the program goes
// on with the next event.
void Dispatch(const std::function<void()>& handlers);

// The error box's text for a message.
std::string ErrorBoxText(const std::string& message);
