/*
 * Keeps a pointer to a picture and paints it at its natural size, centred, or stretched by
 * nearest-pixel sampling into a cached buffer that is rebuilt only when the target rectangle
 * changes.
 */
#include "toolkit/TImage.h"

#include "toolkit/Canvas.h"

void TImage::SetPicture(const ::Picture* picture, bool autoSize) {
    picture_ = picture;
    // Any new picture discards the stretched cache, even when the target rectangle stays the same.
    stretched_.clear();
    if (autoSize && picture != nullptr) {
        SetBounds(Left(), Top(), picture->width, picture->height);
    }
    Invalidate();
}

std::vector<std::uint32_t> StretchPicture(const Picture& picture, int width, int height) {
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * height);
    // Each output pixel takes the source pixel under its centre, so both edges lose or gain
    // alike: 200 columns to 233 keep two border columns on either side.
    for (int y = 0; y < height; ++y) {
        // The source row is floor((2y + 1) * h / (2H)), computed in 64 bits to avoid overflow:
        // when 100 rows shrink to 50, row 0 samples source row 1.
        const int sy = static_cast<int>((2LL * y + 1) * picture.height / (2LL * height));
        for (int x = 0; x < width; ++x) {
            const int sx = static_cast<int>((2LL * x + 1) * picture.width / (2LL * width));
            out[static_cast<std::size_t>(y) * width + x] =
                picture.pixels[static_cast<std::size_t>(sy) * picture.width + sx];
        }
    }
    return out;
}

void TImage::Paint(Canvas& canvas, const TRect& where) {
    if (picture_ == nullptr || picture_->width <= 0 || picture_->height <= 0) {
        return;
    }
    if (Stretch) {
        // An empty cache or a different target rectangle forces a new resample.
        if (stretched_.empty() || stretchedFor_ != where) {
            stretched_ = StretchPicture(*picture_, where.Width, where.Height);
            stretchedFor_ = where;
        }
        canvas.DrawPixels(where.Left, where.Top, where.Width, where.Height, stretched_.data());
        return;
    }
    int left = where.Left;
    int top = where.Top;
    if (Center) {
        // A picture larger than the control gets negative offsets, so it overhangs equally on both
        // sides.
        left += (where.Width - picture_->width) / 2;
        top += (where.Height - picture_->height) / 2;
    }
    canvas.DrawPixels(left, top, picture_->width, picture_->height, picture_->pixels.data());
}
