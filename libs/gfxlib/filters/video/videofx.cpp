#include "gfxlib/filters/video/videofx.h"

#include "gfxlib/accessor.h"
#include "gfxlib/accessorkelimage.h"

#include <cmath>
#include <cstring>

void VideoFX_EffectBase::Init() {
    if (host) params = host->params;
    GfxFilter::Init();
}

void VideoFX_EffectBase::GetInputRect(IntRect* inputRect, int input) {
    if (ImageAccessor* in = GetInput(input)) *inputRect = IntRect(0, 0, in->GetWidth(), in->GetHeight());
}

double VideoFX_EffectBase::GetSizeFactor(const EffectFrame* frame) const {
    if (!frame) return 1.0;
    // The product is taken as a signed 32-bit number; pictures stay far below where it would wrap.
    const i64 area = i64(frame->width) * frame->height;
    return std::sqrt(double(i32(area))) * 0.0025;
}

EffectFrame VideoFX_EffectBase::FrameOf(KelImage& image) {
    return EffectFrame{image.pixels, i32(image.width), i32(image.height), image.stride};
}

void VideoFX_EffectBase::CopyFrame(const EffectFrame* src, EffectFrame* dst) {
    const int w = src->width < dst->width ? src->width : dst->width;
    const int h = src->height < dst->height ? src->height : dst->height;
    for (int y = 0; y < h; y++) std::memcpy(dst->Row(y), src->Row(y), size_t(w) * 4);
}

bool VideoFX_Filter::AttachInputRows(ImageAccessor* in, int w, int h) {
    auto* accessor = dynamic_cast<KelImageAccessor*>(in);
    KelImage* image = accessor ? accessor->GetImage() : nullptr;
    if (!image || image->width != u32(w) || image->height != u32(h) || image->BitsPerPixel() != 32 ||
        accessor->GetWindow() != IntRect(0, 0, w, h))
        return false;
    // Only when the accessor hands out the image's rows themselves, unconverted.
    for (int y = 0; y < h; y++)
        if (in->GetLinePtr(0, y, w, this) != image->Row(y)) return false;
    source.Attach(image->pixels, u32(w), u32(h), PF_RGB32, image->stride);
    return true;
}

void VideoFX_Filter::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in) return;
    const int w = in->GetWidth(), h = in->GetHeight();
    if (w <= 0 || h <= 0 || rect.w <= 0 || rect.h <= 0) return;
    // The whole picture rendered into this filter's own cache: the effect writes into the cache
    // itself, which spares a picture-sized image and the copy out of it.
    const bool direct = cacheImage && target == cacheAccessor && rect == IntRect(0, 0, w, h) &&
                        cacheImage->width == u32(w) && cacheImage->height == u32(h) &&
                        cacheImage->BitsPerPixel() == 32;
    if (direct) {
        destination.Attach(cacheImage->pixels, u32(w), u32(h), PF_RGB32, cacheImage->stride);
    } else if (!destination.Create(u32(w), u32(h), PF_RGB32)) {
        return;
    }
    const size_t rowBytes = size_t(w) * 4;
    bool copied = true;
    if (AttachInputRows(in, w, h)) {
        // Effects only read the source: the input image's own rows serve.
        for (int y = 0; y < h && !overwritesDestination; y++)
            std::memcpy(destination.Row(y), source.Row(y), rowBytes);
        copied = !Cancelled();
    } else if (source.Create(u32(w), u32(h), PF_RGB32)) {
        for (int y = 0; y < h && copied; y++) {
            const u8* line = Cancelled() ? nullptr : in->GetLinePtr(0, y, w, this);
            copied = line != nullptr;
            if (!copied) break;
            std::memcpy(source.Row(y), line, rowBytes);
            if (!overwritesDestination) std::memcpy(destination.Row(y), line, rowBytes);
        }
    } else {
        copied = false;
    }
    if (copied) {
        const EffectFrame src = FrameOf(source);
        EffectFrame dst = FrameOf(destination);
        RenderEffect(&src, &dst, 1.0f, 2.0f);
        for (int j = 0; j < rect.h && !direct; j++) {
            if (Cancelled()) break;
            target->WriteLine(rect.x, rect.y + j, rect.w, destination.Row(rect.y + j) + size_t(rect.x) * 4);
        }
    }
    // Only the result is kept between runs.
    source.Free();
    destination.Free();
}
