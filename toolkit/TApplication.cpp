/*
 * Owns the forms and runs the event loop, and Dispatch routes an exception raised in an event's
 * handlers to ShowException. Forms join through AdoptForm, which loads, scales and creates each
 * one and drops it again if any step throws. The first form kept is the main form.
 */
#include "toolkit/TApplication.h"

#include "toolkit/THintWindow.h"

#include <cstdio>
#include <exception>

TApplication* Application = nullptr;

TApplication::TApplication(Backend& backend) : backend_(backend), hints_(backend) {
    // The global points at the latest application built.
    Application = this;
}

TApplication::~TApplication() {
    // Hints are cancelled while the forms, whose controls the hint controller may point at, still
    // exist.
    hints_.Cancel();
    forms_.clear();
    // Cleared only if no later application took the global over.
    if (Application == this) {
        Application = nullptr;
    }
}

void TApplication::AdoptForm(std::unique_ptr<TForm> form) {
    TForm* raw = form.get();
    // Pushed before loading, so the form is in Forms() while its definition loads; the catch pops
    // it again.
    forms_.push_back(std::move(form));
    try {
        raw->LoadDefinition();
        raw->ScaleToDensity(backend_.ScreenDpi());
        // Sized to their text once they can show: measuring opens fonts.
        raw->sizePending_ = raw->AllControls();
        raw->CreateHandle();
    } catch (...) {
        forms_.pop_back();
        throw;
    }
}

void TApplication::Run(TWindowState startState) {
    TForm* main = MainForm();
    if (main == nullptr) {
        return;
    }
    main->SetWindowState(startState);
    Dispatch([main] { main->Show(); });
    // The loop asks the predicate when to stop, so Terminate during an event ends it after that
    // event.
    backend_.RunMessageLoop([this] { return terminated_; });
    hints_.Cancel();
    for (auto& form : forms_) {
        // Other visible forms are hidden; the main form is left as it is.
        if (form.get() != main && form->Visible) {
            form->Hide();
        }
    }
}

THintWindow& TApplication::HintWindow() {
    if (!hintWindow_) {
        hintWindow_ = std::make_unique<THintWindow>(*this);
    }
    return *hintWindow_;
}

void TApplication::HideHintWindow() {
    if (hintWindow_) {
        hintWindow_->Hide();
    }
}

std::string ErrorBoxText(const std::string& message) {
    // E.g. "Disk full" becomes "Disk full.", while "Done." and "Failed!" stay, '!' being below
    // '.'; the cast makes bytes above 127 compare as large.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') {
        return message;
    }
    return message + ".";
}

void TApplication::ShowException(const std::string& message) {
    for (auto& form : forms_) {
        // Every form cancels its mode before the box shows.
        form->CancelMode();
    }
    hints_.Cancel();
    backend_.ShowErrorBox(Title, ErrorBoxText(message));
}

void Dispatch(const std::function<void()>& handlers) {
    try {
        handlers();
    } catch (const std::exception& error) {
        // With no application there is no box, and the error is dropped.
        if (Application == nullptr) {
            return;
        }
        try {
            Application->ShowException(error.what());
        } catch (const std::exception& boxError) {
            // Showing the box failed too: retrying could fail forever, so say it once where a log
            // sees it and go on with the next event.
            std::fprintf(stderr, "tincturo: %s (the error box failed: %s)\n", error.what(),
                         boxError.what());
        }
    }
}
