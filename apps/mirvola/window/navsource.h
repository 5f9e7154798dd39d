// The navigator's view of its source: one image (not owned) behind the few operations the model
// draws with, so that a subclass can hand the model another kind of source.
#pragma once

#include "image/drawmode.h"
#include "image/rect.h"
#include "image/types.h"

class KelImage;

class omNavSourceImage {
public:
    explicit omNavSourceImage(const KelImage* image) : image_(image) {}
    virtual ~omNavSourceImage() = default;

    virtual omNavSourceImage* Clone() const { return new omNavSourceImage(image_); }
    virtual bool IsValid() const;
    virtual u32 Width() const;
    virtual u32 Height() const;
    virtual u32 Format() const;
    virtual void BlitRect(const IntRect& r, KelImage& target, i32 x, i32 y, DrawMode mode) const;
    virtual void ResampleBlitRect(const FloatRect& r, KelImage& target, i32 x, i32 y, u32 w, u32 h,
                                  DrawMode mode) const;
    virtual void StretchBlit(KelImage& target, i32 x, i32 y, u32 w, u32 h, DrawMode mode) const;

    void Blit(KelImage& target, i32 x, i32 y, DrawMode mode) const;

private:
    const KelImage* image_;
};
