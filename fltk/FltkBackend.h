#pragma once

#include "desktop/screen/ScreenGeometry.h"
#include "desktop/x11display/XDisplay.h"
#include "resources/WindowIcons.h"
#include "toolkit/Backend.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class FieldPaste;
class HintWindow;
class MenuSafeClose;

// The real backend: FLTK windows on the X display, FLTK timers and event loop, and the desktop
// layer for everything FLTK does not offer.
class FltkBackend : public Backend {
  public:
    // Opens the display and checks that text can be drawn; on failure, the message to print.
    std::optional<std::string> Open();
    FltkBackend();
    ~FltkBackend() override;

    XDisplay* Display() const;
    // The icon every window of the program gives the task bar and switchers (_NET_WM_ICON),
    // in each size given. The pixels must outlive the backend: they are not copied.
    void SetProgramIcons(std::span<const WindowIcon> sizes);
    std::span<const WindowIcon> ProgramIcons() const { return icons_; }
    // The window manager's frame around a decorated window, learnt once.
    FrameExtents DecoratedFrame();
    // Pastes into the edits, once the display is open.
    FieldPaste& Paste();

    std::unique_ptr<NativeWindow> CreateNativeWindow(TForm& form) override;
    TRect PrimaryScreen() override;
    double ScreenDpi() override;
    TPoint PointerPosition() override;
    std::optional<int> StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;
    void WatchDescriptor(int fd, bool alsoWritable, std::function<void()> ready) override;
    void UnwatchDescriptor(int fd) override;
    void ShowErrorBox(const std::string& caption, const std::string& text) override;
    void ShowHint(const std::string& text, TPoint at, TColor background) override;
    void HideHint() override;
    void RunMessageLoop(const std::function<bool()>& terminated) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

  private:
    struct Timer {
        double seconds;
        std::function<void()> tick;
        int id;
    };
    static void TimerFired(void* data);
    static void DescriptorReady(int fd, void* data);
    void GiveErrorBoxIcons();

    std::span<const WindowIcon> icons_;
    bool errorBoxIconsGiven_ = false;
    std::optional<FrameExtents> frame_;
    XWindowId frameProbe_ = 0;
    std::map<int, std::unique_ptr<Timer>> timers_;
    int nextTimerId_ = 1;
    std::map<int, std::function<void()>> descriptorWatches_;
    std::unique_ptr<HintWindow> hint_;
    std::unique_ptr<FieldPaste> paste_;
    std::unique_ptr<MenuSafeClose> menuSafeClose_;
};
