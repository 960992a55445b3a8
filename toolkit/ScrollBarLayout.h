#pragma once

#include "toolkit/Types.h"

// Where the parts of a horizontal scroll bar lie, in the bar's own pixels, and how the thumb's
// place maps to a position. The bar shows a window of one position over Min..Max: the thumb is
// as narrow as the bar lets it be (half the height plus one), and a bar at least three times as
// wide as high has a square arrow button at each end with the track between them.
class ScrollBarLayout {
  public:
    enum class Part { LeftArrow, RightArrow, TroughBefore, TroughAfter, Thumb };

    ScrollBarLayout(int width, int height, int min, int max, int position);

    bool HasArrows() const { return hasArrows_; }
    // Empty without arrows.
    TRect LeftArrow() const;
    TRect RightArrow() const;
    // The track the thumb slides in, and the thumb.
    int TrackLeft() const { return trackLeft_; }
    int TrackWidth() const { return trackWidth_; }
    TRect Thumb() const { return {trackLeft_ + thumbOffset_, 0, thumbWidth_, height_}; }
    int ThumbOffset() const { return thumbOffset_; }
    int ThumbWidth() const { return thumbWidth_; }
    // The thumb fills the track: there is nothing to drag.
    bool ThumbFillsTrack() const { return thumbWidth_ >= trackWidth_; }

    // The part under a point `x` pixels from the bar's left edge.
    Part PartAt(int x) const;
    // The position that puts the thumb's left edge `offset` pixels into the track (which must
    // leave it room to move), rounded to the nearest and clamped into Min..Max.
    int PositionAtOffset(int offset) const;
    // How far a press in the trough moves: what a page of the one-position window comes to,
    // but at least `smallChange`.
    int TroughStep(int smallChange) const;

  private:
    int height_;
    int min_;
    int max_;
    bool hasArrows_;
    int trackLeft_;
    int trackWidth_;
    float thumbFraction_;
    int thumbWidth_;
    int thumbOffset_;
};
