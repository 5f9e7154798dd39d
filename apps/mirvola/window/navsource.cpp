/*
 * Passes drawing calls on to the image behind it; with a null image the sizes and format are 0 and
 * nothing is drawn.
 */
#include "window/navsource.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

// An image of zero width counts as no source, and the model then paints only the checkerboard in
// the view.
bool omNavSourceImage::IsValid() const {
    return image_ && image_->width != 0;
}

u32 omNavSourceImage::Width() const {
    return image_ ? image_->width : 0;
}

u32 omNavSourceImage::Height() const {
    return image_ ? image_->height : 0;
}

u32 omNavSourceImage::Format() const {
    return image_ ? image_->format : 0;
}

void omNavSourceImage::BlitRect(const IntRect& r, KelImage& target, i32 x, i32 y, DrawMode mode) const {
    if (image_) image_->BlitRect(r, target, x, y, mode);
}

void omNavSourceImage::ResampleBlitRect(const FloatRect& r, KelImage& target, i32 x, i32 y, u32 w, u32 h,
                                        DrawMode mode) const {
    if (image_) image_->ResampleBlitRect(r, target, x, y, w, h, mode);
}

void omNavSourceImage::StretchBlit(KelImage& target, i32 x, i32 y, u32 w, u32 h, DrawMode mode) const {
    if (image_) image_->StretchBlit(target, x, y, w, h, mode);
}

// Built on the virtual calls, so a subclass that overrides BlitRect, Width and Height needs no
// Blit of its own.
void omNavSourceImage::Blit(KelImage& target, i32 x, i32 y, DrawMode mode) const {
    BlitRect(IntRect(0, 0, i32(Width()), i32(Height())), target, x, y, mode);
}
