#include "fltk/FltkBackend.h"

#include "fltk/FltkVersion.h"

#include "desktop/screen/IndexedVisualText.h"
#include "desktop/windowmanager/WindowManagerPing.h"
#include "desktop/windowmanager/WindowManagerRequests.h"
#include "desktop/x11display/AtomPrefetch.h"
#include "desktop/x11display/DisplayOpening.h"
#include "fltk/FieldPaste.h"
#include "fltk/FltkCanvas.h"
#include "fltk/FltkFonts.h"
#include "fltk/FltkOptions.h"
#include "fltk/FormPlaceTracking.h"
#include "fltk/FormWindow.h"
#include "fltk/HintWindow.h"
#include "fltk/InputMethod.h"
#include "fltk/MenuSafeClose.h"
#include "resources/Picture.h"
#include "toolkit/TextWrap.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_ask.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <string_view>

namespace {
// The atoms FLTK 1.3 interns one at a time in fl_open_display().
constexpr const char* kFltkAtoms[] = {"WM_DELETE_WINDOW",
                                      "WM_PROTOCOLS",
                                      "_MOTIF_WM_HINTS",
                                      "TARGETS",
                                      "CLIPBOARD",
                                      "TIMESTAMP",
                                      "PRIMARY_TIMESTAMP",
                                      "CLIPBOARD_TIMESTAMP",
                                      "XdndAware",
                                      "XdndSelection",
                                      "XdndEnter",
                                      "XdndTypeList",
                                      "XdndPosition",
                                      "XdndLeave",
                                      "XdndDrop",
                                      "XdndStatus",
                                      "XdndActionCopy",
                                      "XdndFinished",
                                      "text/uri-list",
                                      "text/plain;charset=UTF-8",
                                      "text/plain;charset=utf-8",
                                      "text/plain",
                                      "TEXT",
                                      "COMPOUND_TEXT",
                                      "UTF8_STRING",
                                      "image/bmp",
                                      "image/png",
                                      "INCR",
                                      "_NET_WM_PID",
                                      "_NET_WM_NAME",
                                      "_NET_WM_ICON_NAME",
                                      "_NET_SUPPORTING_WM_CHECK",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_FULLSCREEN",
                                      "_NET_WM_FULLSCREEN_MONITORS",
                                      "_NET_WORKAREA",
                                      "_NET_WM_ICON",
                                      "_NET_ACTIVE_WINDOW"};
// Answered before FLTK sees the event: FLTK 1.3 has no use for a ping.
int AnswerWindowManagerPing(void* event, void*) {
    return AnswerPing(fl_display, *static_cast<const NativeXEvent*>(event)) ? 1 : 0;
}

// How long start-up may wait for the window manager to tell its frame size.
constexpr int kFrameProbeMs = 300;
} // namespace

std::optional<std::string> FltkBackend::Open() {
    SetFltkOptions();
    const DisplayOpening opening = OpenDisplay();
    if (opening.display == nullptr) {
        return opening.failure;
    }
    fl_display = opening.display;
    PrefetchAtoms(fl_display, kFltkAtoms);
    OpenFltkDisplay(fl_display);
    DrawTextWithoutRenderOnIndexedVisuals(fl_display);
    TrackFormPlaces();
    // Before the first event is read: FLTK's own paste and drop handling must never see one.
    paste_ = std::make_unique<FieldPaste>(fl_display);
    // Asked now, answered while the windows are built: start-up does not wait for it.
    frameProbe_ = StartFrameProbe(fl_display);
    Fl::add_system_handler(AnswerWindowManagerPing, nullptr);
    SetNoFontsMessage("tincturo: no usable fonts to draw on the X display " + opening.name +
                      ": fontconfig finds none (install fonts-liberation)");
    Fl::visual(FL_RGB);
    Fl::visible_focus(1);
    menuSafeClose_ = std::make_unique<MenuSafeClose>();
    return std::nullopt;
}

XDisplay* FltkBackend::Display() const {
    return fl_display;
}

FltkBackend::FltkBackend() = default;

FieldPaste& FltkBackend::Paste() {
    return *paste_;
}

FltkBackend::~FltkBackend() {
    for (auto& [fd, ready] : descriptorWatches_) {
        Fl::remove_fd(fd);
    }
    for (auto& [id, timer] : timers_) {
        Fl::remove_timeout(TimerFired, timer.get());
    }
}

void FltkBackend::SetProgramIcons(std::span<const WindowIcon> sizes) {
    icons_ = sizes;
}

void FltkBackend::GiveErrorBoxIcons() {
    if (errorBoxIconsGiven_) {
        return;
    }
    errorBoxIconsGiven_ = true;
    std::vector<std::vector<unsigned char>> bytes;
    std::vector<std::unique_ptr<Fl_RGB_Image>> images;
    std::vector<const Fl_RGB_Image*> list;
    for (const WindowIcon& icon : icons_) {
        std::vector<unsigned char>& rgba = bytes.emplace_back(icon.pixels.size() * 4);
        for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
            const std::uint32_t p = icon.pixels[i];
            rgba[i * 4 + 0] = Picture::Red(p);
            rgba[i * 4 + 1] = Picture::Green(p);
            rgba[i * 4 + 2] = Picture::Blue(p);
            rgba[i * 4 + 3] = Picture::Alpha(p);
        }
        images.push_back(std::make_unique<Fl_RGB_Image>(rgba.data(), icon.width, icon.height, 4));
        list.push_back(images.back().get());
    }
    // FLTK turns them into the property data at once and keeps only that, for every window it
    // creates without icons of its own: the error box is the only one.
    Fl_Window::default_icons(list.data(), static_cast<int>(list.size()));
}

FrameExtents FltkBackend::DecoratedFrame() {
    if (!frame_) {
        frame_ = FinishFrameProbe(fl_display, frameProbe_, kFrameProbeMs);
        frameProbe_ = 0;
    }
    return *frame_;
}

std::unique_ptr<NativeWindow> FltkBackend::CreateNativeWindow(TForm& form) {
    return std::make_unique<FormWindow>(*this, form);
}

TRect FltkBackend::PrimaryScreen() {
    const ScreenRect r = PrimaryMonitor(fl_display);
    return {r.left, r.top, r.width, r.height};
}

double FltkBackend::ScreenDpi() {
    return ::ScreenDpi(fl_display);
}

TPoint FltkBackend::PointerPosition() {
    int x = 0;
    int y = 0;
    Fl::get_mouse(x, y);
    return {x, y};
}

void FltkBackend::TimerFired(void* data) {
    auto* timer = static_cast<Timer*>(data);
    Fl::repeat_timeout(timer->seconds, TimerFired, data);
    // Copied: the tick may stop this very timer.
    const std::function<void()> tick = timer->tick;
    tick();
}

std::optional<int> FltkBackend::StartTimer(int intervalMs, std::function<void()> tick) {
    const int id = nextTimerId_++;
    auto timer = std::make_unique<Timer>(Timer{intervalMs / 1000.0, std::move(tick), id});
    Fl::add_timeout(timer->seconds, TimerFired, timer.get());
    timers_[id] = std::move(timer);
    return id;
}

void FltkBackend::StopTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) {
        return;
    }
    Fl::remove_timeout(TimerFired, it->second.get());
    timers_.erase(it);
}

void FltkBackend::WatchDescriptor(int fd, bool alsoWritable, std::function<void()> ready) {
    // Fl::add_fd adds to the events already watched, so a changed watch starts afresh.
    Fl::remove_fd(fd);
    descriptorWatches_[fd] = std::move(ready);
    Fl::add_fd(fd, alsoWritable ? FL_READ | FL_WRITE : FL_READ, DescriptorReady, this);
}

void FltkBackend::UnwatchDescriptor(int fd) {
    if (descriptorWatches_.erase(fd) != 0) {
        Fl::remove_fd(fd);
    }
}

void FltkBackend::DescriptorReady(int fd, void* data) {
    auto* backend = static_cast<FltkBackend*>(data);
    auto it = backend->descriptorWatches_.find(fd);
    if (it == backend->descriptorWatches_.end()) {
        return;
    }
    // A copy: the callback may unwatch or rewatch its descriptor.
    const std::function<void()> ready = it->second;
    ready();
}

void FltkBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
    // Only now: FLTK keeps its copy of the icons for the program's life.
    GiveErrorBoxIcons();
    fl_message_title(caption.c_str());
    fl_close = "OK";
    // fl_alert draws its "!" icon; white on red makes it an error sign.
    Fl_Widget* icon = fl_message_icon();
    icon->labelcolor(FL_WHITE);
    icon->color(FL_RED);
    // fl_alert makes the box as wide as the longest line: a long text (another program's error
    // message, say) is wrapped so the box stays within the screen. The box adds the icon and
    // margins, about 100 pixels, to the text.
    const int maxWidth = std::max(100, std::min(560, Fl::w() - 160));
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    const std::string wrapped = WrapText(text, maxWidth, [](std::string_view piece) {
        return static_cast<int>(fl_width(piece.data(), static_cast<int>(piece.size())));
    });
    fl_alert("%s", wrapped.c_str());
}

void FltkBackend::ShowHint(const std::string& text, TPoint at, TColor background) {
    if (!hint_) {
        hint_ = std::make_unique<HintWindow>();
    }
    hint_->ShowAt(text, at.X, at.Y, ResolveColor(background));
}

void FltkBackend::HideHint() {
    if (hint_) {
        hint_->hide();
    }
}

void FltkBackend::RunMessageLoop(const std::function<bool()>& terminated) {
    while (!terminated()) {
        Fl::wait(1e20);
    }
}

int FltkBackend::TextWidth(const TFont& font, const std::string& text) {
    return MeasureText(font, text).Width;
}

int FltkBackend::LineHeight(const TFont& font) {
    return MeasureText(font, {}).Height;
}
