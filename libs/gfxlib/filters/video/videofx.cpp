#include "gfxlib/filters/video/videofx.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterparams.h"
#include "image/memory.h"

#include <cmath>

namespace {

EffectFrame FrameOf(KelImage& image) {
    return {image.Row(0), i32(image.width), i32(image.height), image.stride};
}

} // namespace

VideoFX_EffectBase::~VideoFX_EffectBase() = default;

void VideoFX_EffectBase::Init() {
    params = host ? host->params : nullptr;
    GfxFilter::Init();
}

void VideoFX_EffectBase::GetInputRect(IntRect* inputRect, int input) {
    ImageAccessor* in = GetInput(input);
    *inputRect = in ? IntRect(0, 0, in->GetWidth(), in->GetHeight()) : IntRect(0, 0, 0, 0);
}

double VideoFX_EffectBase::GetFrameSizeFactor(const EffectFrame* frame) const {
    // Pictures hold at most 2^30 pixels, so the product of the sides never wraps.
    const i64 area = i64(frame->width) * i64(frame->height);
    return std::sqrt(double(area)) * 0.0025;
}

int VideoFX_EffectBase::ReadInt(const char* name) const {
    return params ? params->GetIntByName(name, 0) : 0;
}

bool VideoFX_EffectBase::Cancelled() const {
    return host && host->MustCancel();
}

void VideoFX_EffectBase::ReportProgress(float fraction, int line) const {
    if (host) host->Progress(fraction, line);
}

void VideoFX_Filter::Render(ImageAccessor* target) {
    ImageAccessor* in = GetInput(0);
    if (!in) return;
    const int w = in->GetWidth(), h = in->GetHeight();
    if (w <= 0 || h <= 0) return;
    if (!source.Create(u32(w), u32(h), PF_RGB32) || !destination.Create(u32(w), u32(h), PF_RGB32)) {
        source.Free();
        destination.Free();
        return;
    }
    const size_t lineBytes = size_t(w) * 4;
    bool complete = true;
    for (int y = 0; y < h; y++) {
        if (Cancelled()) {
            complete = false;
            break;
        }
        const u8* line = in->GetLinePtr(0, y, w, this);
        if (!line) {
            complete = false;
            break;
        }
        MemCopy(source.Row(y), line, lineBytes);
        MemCopy(destination.Row(y), line, lineBytes);
    }
    if (complete) {
        EffectFrame src = FrameOf(source), dst = FrameOf(destination);
        RenderEffect(&src, &dst, 1.0f, 2.0f);
        // Only the part of the rectangle that lies on the picture has pixels to give.
        const int x0 = rect.x < 0 ? 0 : rect.x;
        const int x1 = rect.x + rect.w > w ? w : rect.x + rect.w;
        for (int j = 0; j < rect.h && x1 > x0; j++) {
            const int y = rect.y + j;
            if (y < 0 || y >= h) continue;
            if (Cancelled()) break;
            target->WriteLine(x0, y, x1 - x0, destination.Row(y) + size_t(x0) * 4);
        }
    }
    source.Free();
    destination.Free();
}
