#include "toolkit/TScrollBar.h"

#include "toolkit/TForm.h"

#include <algorithm>

TScrollBar::TScrollBar(std::string name) : TWinControl(std::move(name)) {
    TabStop = true;
}

void TScrollBar::SetPosition(int position) {
    const int clamped = std::clamp(position, Min, std::max(Min, Max - std::max(PageSize - 1, 0)));
    if (clamped == position_) {
        return;
    }
    position_ = clamped;
    Invalidate();
    if (OnChange) {
        OnChange(this);
    }
}

void TScrollBar::Scroll(TScrollRequest request, int trackPosition) {
    switch (request) {
    case TScrollRequest::LineDown:
        return SetPosition(position_ - SmallChange);
    case TScrollRequest::LineUp:
        return SetPosition(position_ + SmallChange);
    case TScrollRequest::PageDown:
        return SetPosition(position_ - LargeChange);
    case TScrollRequest::PageUp:
        return SetPosition(position_ + LargeChange);
    case TScrollRequest::Track:
    case TScrollRequest::ThumbDone:
        return SetPosition(trackPosition);
    case TScrollRequest::ToStart:
        return SetPosition(Min);
    case TScrollRequest::ToEnd:
        return SetPosition(Max);
    case TScrollRequest::EndScroll:
        return;
    }
}
