/*
 * Implements the backend in memory for tests. Each form's HeadlessWindow is registered so that
 * WindowOf can find it. Timers sit in an id-keyed map and fire only when Advance moves the manual
 * clock. Selection requests queue until AnswerSelectionRequests answers them from Selections, and
 * error boxes and hints are recorded. A window merges invalidated areas into one bounding
 * rectangle, which Paint renders into its RgbCanvas and then clears.
 */
#include "toolkit/headless/HeadlessBackend.h"

#include "toolkit/TForm.h"

#include <algorithm>
#include <stdexcept>

std::unique_ptr<NativeWindow> HeadlessBackend::CreateNativeWindow(TForm& form) {
    auto window = std::make_unique<HeadlessWindow>(*this, form);
    // The map holds a raw pointer; the returned unique_ptr owns the window.
    windows_[&form] = window.get();
    return window;
}

HeadlessWindow& HeadlessBackend::WindowOf(const TForm& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) {
        throw std::logic_error("form has no window yet: create it through the application");
    }
    return *it->second;
}

std::optional<int> HeadlessBackend::StartTimer(int intervalMs, std::function<void()> tick) {
    // Zero means no timer left; a negative count is never decremented, so it stays unlimited.
    if (TimersLeft == 0) {
        return std::nullopt;
    }
    if (TimersLeft > 0) {
        --TimersLeft;
    }
    const int id = nextTimerId_++;
    // The first tick is due one interval on: started at time 100 with 250 ms, it first fires at
    // 350.
    timers_[id] = {intervalMs, now_ + intervalMs, std::move(tick)};
    return id;
}

void HeadlessBackend::StopTimer(int id) {
    // Only a timer actually removed gives its slot back, and only to a limited count.
    if (timers_.erase(id) > 0 && TimersLeft >= 0) {
        ++TimersLeft;
    }
}

void HeadlessBackend::Advance(int ms) {
    const long long until = now_ + ms;
    for (;;) {
        // Each pass picks the earliest due timer, so ticks fire in time order even when one timer
        // fires several times in a single Advance.
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](auto& a, auto& b) { return a.second.due < b.second.due; });
        if (next == timers_.end() || next->second.due > until) {
            break;
        }
        now_ = next->second.due;
        // The timer is rescheduled before its tick runs, so a 100 ms timer started at 0 and
        // advanced 250 ms fires at 100 and 200.
        next->second.due += next->second.interval;
        // The copy keeps the callable alive after StopTimer erases the map entry.
        auto tick = next->second.tick; // the tick may stop its own timer
        tick();
    }
    now_ = until;
}

void HeadlessBackend::OwnSelection(TSelection selection, const std::string& text) {
    Selections[selection] = text;
}

void HeadlessBackend::RequestSelectionText(TSelection selection,
                                           std::function<void(std::optional<std::string>)> done) {
    requests_.emplace_back(selection, std::move(done));
}

bool HeadlessBackend::SelectionHasOwner(TSelection selection) {
    return Selections.contains(selection);
}

void HeadlessBackend::AnswerSelectionRequests() {
    // Taking the queue first lets a callback queue new requests for a later call.
    auto requests = std::move(requests_);
    requests_.clear();
    for (auto& [selection, done] : requests) {
        auto it = Selections.find(selection);
        done(it != Selections.end() ? std::optional<std::string>(it->second) : std::nullopt);
    }
}

void HeadlessBackend::ShowErrorBox(const std::string& caption, const std::string& text) {
    errorBoxes_.push_back({caption, text});
}

void HeadlessBackend::ShowHint(const std::string& text, TPoint, TColor) {
    hint_ = text;
}

void HeadlessBackend::RunMessageLoop(const std::function<bool()>& terminated) {
    // Tests drive events themselves; the loop only has to honour an early quit.
    (void)terminated;
}

int HeadlessBackend::TextWidth(const TFont& font, const std::string& text) {
    return metrics_.TextWidth(font, text);
}

int HeadlessBackend::LineHeight(const TFont& font) {
    return metrics_.LineHeight(font);
}

TPoint HeadlessWindow::FrameExtra() {
    return form_.BorderStyle == TBorderStyle::bsNone ? TPoint{0, 0} : backend_.Frame;
}

void HeadlessWindow::Show(TWindowState state) {
    // A minimized window counts as shown, but not mapped.
    mapped_ = state != TWindowState::wsMinimized;
    ++raiseCount_;
    Invalidate(form_.BoundsInForm());
    form_.WindowMappedChanged(mapped_);
    // Popups neither take the keyboard focus nor activate the form.
    if (state != TWindowState::wsMinimized && !form_.Popup) {
        form_.WindowFocusChanged(true);
        form_.Activated();
    }
}

void HeadlessWindow::Invalidate(const TRect& rect) {
    // An empty dirty area is replaced, not merged, so its zero corner does not widen the union.
    if (dirty_.IsEmpty()) {
        dirty_ = rect;
        return;
    }
    const int left = std::min(dirty_.Left, rect.Left);
    const int top = std::min(dirty_.Top, rect.Top);
    dirty_ = {left, top, std::max(dirty_.Right(), rect.Right()) - left,
              std::max(dirty_.Bottom(), rect.Bottom()) - top};
}

RgbCanvas& HeadlessWindow::Paint() {
    if (canvas_.Width() != form_.ClientWidth() || canvas_.Height() != form_.ClientHeight()) {
        canvas_.Resize(form_.ClientWidth(), form_.ClientHeight());
        // A resize loses the old pixels, so the whole form is repainted.
        dirty_ = form_.BoundsInForm();
    }
    if (!dirty_.IsEmpty()) {
        form_.Paint(canvas_, dirty_);
    }
    dirty_ = {};
    return canvas_;
}
