#pragma once

#include "desktop/screen/ScreenGeometry.h"
#include "desktop/windowmanager/FrameExtents.h"
#include "desktop/x11display/XDisplay.h"
#include "resources/WindowIcons.h"
#include "toolkit/Backend.h"
#include "xbackend/ClickCounter.h"
#include "xbackend/EventLoop.h"

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>

class ClipboardOwner;
class FontCache;
class InputMethod;
class SelectionReceiver;
class XFormWindow;

// The real backend: the forms' windows on the X display, drawn with Xft into a back buffer, and
// one event loop over the X connection, the watched descriptors and the timers. All of its
// state is in this object.
class XBackend : public Backend {
  public:
    XBackend();
    ~XBackend() override;
    XBackend(const XBackend&) = delete;
    XBackend& operator=(const XBackend&) = delete;

    // Opens the display and checks that text can be drawn; on failure, the message to print.
    std::optional<std::string> Open();
    XDisplay* Display() const { return display_; }
    // The icon every window of the program gives the task bar and switchers (_NET_WM_ICON).
    // The pixels must outlive the backend: they are not copied.
    void SetProgramIcons(std::span<const WindowIcon> sizes) { icons_ = sizes; }
    std::span<const WindowIcon> ProgramIcons() const { return icons_; }
    // The window manager's frame around a decorated window, learnt once.
    FrameExtents DecoratedFrame();
    // The text a field copied to CLIPBOARD while we still own it there.
    std::optional<std::string> OwnedClipboardText() const;

    // For the forms' windows.
    FontCache& Fonts() { return *fonts_; }
    InputMethod& Input() { return *inputMethod_; }
    // The X time of the last user event, for requests that must name one.
    unsigned long LastEventTime() const { return lastEventTime_; }
    void NoteEventTime(unsigned long time) { lastEventTime_ = time; }
    ClickCounter& Clicks() { return clicks_; }
    void WindowCreated(unsigned long window, XFormWindow* form) { windows_[window] = form; }
    void WindowDestroyed(unsigned long window) { windows_.erase(window); }

    std::unique_ptr<NativeWindow> CreateNativeWindow(TForm& form) override;
    TRect PrimaryScreen() override;
    double ScreenDpi() override;
    TPoint PointerPosition() override;
    std::optional<int> StartTimer(int intervalMs, std::function<void()> tick) override;
    void StopTimer(int id) override;
    void WatchDescriptor(int fd, bool alsoWritable, std::function<void()> ready) override;
    void UnwatchDescriptor(int fd) override;
    void OwnSelection(TSelection selection, const std::string& text) override;
    void RequestSelectionText(TSelection selection,
                              std::function<void(std::optional<std::string>)> done) override;
    bool SelectionHasOwner(TSelection selection) override;
    void RunMessageLoop(const std::function<bool()>& terminated) override;
    int TextWidth(const TFont& font, const std::string& text) override;
    int LineHeight(const TFont& font) override;

  private:
    void ReadXEvents();
    void HandleXEvent(NativeXEvent& event);
    void PaintDamagedWindows();
    void ArmPasteStallTimer();

    XDisplay* display_ = nullptr;
    std::string displayName_;
    std::span<const WindowIcon> icons_;
    std::optional<FrameExtents> frame_;
    XWindowId frameProbe_ = 0;
    EventLoop loop_;
    std::unique_ptr<FontCache> fonts_;
    std::unique_ptr<InputMethod> inputMethod_;
    std::unique_ptr<SelectionReceiver> receiver_;
    std::optional<int> pasteStallTimer_;
    std::map<TSelection, std::unique_ptr<ClipboardOwner>> owners_;
    std::map<unsigned long, XFormWindow*> windows_;
    unsigned long lastEventTime_ = 0;
    ClickCounter clicks_;
};
