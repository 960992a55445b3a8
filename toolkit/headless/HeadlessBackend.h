#pragma once

#include "toolkit/Backend.h"
#include "toolkit/TForm.h"
#include "toolkit/headless/RgbCanvas.h"

#include <map>
#include <vector>

class HeadlessWindow;

// A backend without a display, for tests: a manual clock that fires timers, windows that paint
// into RgbCanvas, a recorded error box and hint, and scripted mouse and keys.
class HeadlessBackend : public Backend {
  public:
    struct ErrorBox {
        std::string caption;
        std::string text;
    };

    TRect Screen{0, 0, 1024, 768};
    double Dpi = 96.0;
    TPoint Frame{8, 30};
    TPoint Pointer{0, 0};
    // Number of timers the platform still grants; negative is unlimited.
    int TimersLeft = -1;

    std::unique_ptr<NativeWindow> CreateNativeWindow(TForm& form) override;
    TRect PrimaryScreen() override { return Screen; }
    double ScreenDpi() override { return Dpi; }
    TPoint PointerPosition() override { return Pointer; }
    std::optional<int> StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;
    void WatchDescriptor(int fd, bool, std::function<void()> ready) override {
        watches_[fd] = std::move(ready);
    }
    void UnwatchDescriptor(int fd) override { watches_.erase(fd); }
    void OwnSelection(TSelection selection, const std::string& text) override;
    void RequestSelectionText(TSelection selection,
                              std::function<void(std::optional<std::string>)> done) override;
    bool SelectionHasOwner(TSelection selection) override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;
    void ShowHint(const std::string& text, TPoint at, TColor background) override;
    void HideHint() override { hint_.reset(); }
    void RunMessageLoop(const std::function<bool()>& terminated) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

    // What each selection holds: set by OwnSelection, or by a test as another program's offer;
    // absent when no program owns it.
    std::map<TSelection, std::string> Selections;
    // Answers the selection requests made so far, as the event loop would later.
    void AnswerSelectionRequests();
    int PendingSelectionRequests() const { return static_cast<int>(requests_.size()); }

    // Moves the manual clock on, firing every timer that falls due, in time order.
    void Advance(int ms);
    int ActiveTimers() const { return static_cast<int>(timers_.size()); }
    const std::vector<ErrorBox>& ErrorBoxes() const { return errorBoxes_; }
    const std::optional<std::string>& Hint() const { return hint_; }
    HeadlessWindow& WindowOf(const TForm& form);

  private:
    struct Timer {
        int interval;
        long long due;
        std::function<void()> tick;
    };
    long long now_ = 0;
    int nextTimerId_ = 1;
    std::map<int, Timer> timers_;
    std::map<int, std::function<void()>> watches_;
    std::vector<std::pair<TSelection, std::function<void(std::optional<std::string>)>>> requests_;
    std::vector<ErrorBox> errorBoxes_;
    std::optional<std::string> hint_;
    std::map<const TForm*, HeadlessWindow*> windows_;
    RgbCanvas metrics_{1, 1};
};

// One form's window: where it is, whether it shows, and what a user does to it.
class HeadlessWindow : public NativeWindow {
  public:
    HeadlessWindow(HeadlessBackend& backend, TForm& form) : backend_(backend), form_(form) {}

    TPoint FrameExtra() override;
    void MoveTo(int left, int top) override { position_ = {left, top}; }
    void Show(TWindowState state) override;
    void BringToFront() override { ++raiseCount_; }
    void Hide() override {
        mapped_ = grabbed_ = false;
        form_.WindowMappedChanged(false);
    }
    void Invalidate(const TRect& rect) override;
    void SetTextInput(bool on) override { textInput_ = on; }
    bool GrabInput() override { return grabbed_ = mapped_; }
    void StartInteractiveMove() override { ++moveCount_; }
    void SetCursor(TCursor cursor) override { cursor_ = cursor; }

    TPoint Position() const { return position_; }
    bool Mapped() const { return mapped_; }
    int RaiseCount() const { return raiseCount_; }
    int MoveCount() const { return moveCount_; }
    bool NeedsPaint() const { return !dirty_.IsEmpty(); }
    TCursor Cursor() const { return cursor_; }
    bool TextInput() const { return textInput_; }
    bool Grabbed() const { return grabbed_; }
    // Paints what is marked dirty, as the event loop would after a handler returns.
    RgbCanvas& Paint();

  private:
    HeadlessBackend& backend_;
    TForm& form_;
    TPoint position_;
    bool mapped_ = false;
    int raiseCount_ = 0;
    int moveCount_ = 0;
    TRect dirty_;
    RgbCanvas canvas_{1, 1};
    TCursor cursor_ = TCursor::crDefault;
    bool textInput_ = false;
    bool grabbed_ = false;
};
