/*
 * Computes a horizontal scroll bar's geometry once, in the constructor, from its size, its
 * Min..Max and its position. Hit tests and position mapping then read the stored values, so
 * PartAt, PositionAtOffset and TroughStep agree with the drawn thumb.
 */
#include "toolkit/ScrollBarLayout.h"

#include <algorithm>
#include <cmath>

ScrollBarLayout::ScrollBarLayout(int width, int height, int min, int max, int position)
    : height_(height), min_(min), max_(std::max(min, max)) {
    // Arrows need two squares of side height plus a track at least as wide again; e.g. 48 by 16
    // has arrows and a 16-pixel track.
    hasArrows_ = width >= 3 * height;
    trackLeft_ = hasArrows_ ? height : 0;
    trackWidth_ = hasArrows_ ? width - 2 * height : width;
    // One position of Min..Max in view; the fraction is single precision, as the thumb's size
    // always was, so its width rounds the same way.
    const int positions = max_ - min_ + 1;
    thumbFraction_ = positions <= 1 ? 1.0f : static_cast<float>(1.0 / positions);
    thumbWidth_ = static_cast<int>(thumbFraction_ * static_cast<float>(trackWidth_) + 0.5);
    // Example: range 0..99 on a 100-pixel track gives fraction 0.01 and a width of 1, which a
    // 16-pixel-high bar raises to 9.
    thumbWidth_ = std::max(thumbWidth_, height / 2 + 1);
    const double fraction =
        max_ == min_ ? 0.5
                     : std::clamp(static_cast<double>(position - min_) / (max_ - min_), 0.0, 1.0);
    if (fraction >= 1.0) {
        thumbOffset_ = trackWidth_ - thumbWidth_;
    } else if (fraction <= 0.0) {
        thumbOffset_ = 0;
    } else {
        // Example: fraction 0.5 with 91 pixels of room gives an offset of 46.
        thumbOffset_ = static_cast<int>(fraction * (trackWidth_ - thumbWidth_) + 0.5);
    }
}

TRect ScrollBarLayout::LeftArrow() const {
    return hasArrows_ ? TRect{0, 0, height_, height_} : TRect{};
}

TRect ScrollBarLayout::RightArrow() const {
    return hasArrows_ ? TRect{trackLeft_ + trackWidth_, 0, height_, height_} : TRect{};
}

ScrollBarLayout::Part ScrollBarLayout::PartAt(int x) const {
    const int inTrack = x - trackLeft_;
    if (inTrack < 0) {
        return Part::LeftArrow;
    }
    if (inTrack >= trackWidth_) {
        return Part::RightArrow;
    }
    if (inTrack < thumbOffset_) {
        return Part::TroughBefore;
    }
    if (inTrack >= thumbOffset_ + thumbWidth_) {
        return Part::TroughAfter;
    }
    return Part::Thumb;
}

int ScrollBarLayout::PositionAtOffset(int offset) const {
    // At least 1, so a thumb that fills the track divides by 1, not 0.
    const int room = std::max(trackWidth_ - thumbWidth_, 1);
    const double exact = static_cast<double>(offset) * (max_ - min_) / room + min_;
    return std::clamp(static_cast<int>(std::nearbyint(exact)), min_, max_);
}

int ScrollBarLayout::TroughStep(int smallChange) const {
    // One position or none: there is no page, and the trough moves by smallChange.
    if (thumbFraction_ >= 1.0f) {
        return smallChange;
    }
    const double fraction = thumbFraction_;
    // The range times f/(1-f), truncated; e.g. 0..9 gives f 0.1 and 9 × 0.1 / 0.9, about 1, so the
    // step is max(1, smallChange).
    const int page = static_cast<int>((max_ - min_) * fraction / (1.0 - fraction));
    return std::max(page, smallChange);
}
