/*
 * Runs an effect that needs the whole picture behind a filter interface that asks for single
 * lines. RenderFrames copies input 0 into the source image and calls RenderEffect once; WriteRow
 * then hands out rows of the destination. GetLine renders on the first request and keeps both
 * images until End, while Render does everything in one call and frees them itself. Start must
 * come before the first GetLine of a run, since it clears the two flags that remember the render.
 */
#include "gfxlib/filters/video/videofx.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterparams.h"
#include "image/memory.h"

#include <cmath>
#include <cstdint>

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
    // An 800 x 800 frame gives 800 x 0.0025 = 2.0.
    return std::sqrt(double(area)) * 0.0025;
}

void VideoFX_EffectBase::CopyFrame(const EffectFrame* src, EffectFrame* dst) {
    const int w = src->width < dst->width ? src->width : dst->width;
    const int h = src->height < dst->height ? src->height : dst->height;
    for (int y = 0; y < h; y++) MemCopy(dst->Row(y), src->Row(y), size_t(w) * 4);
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

void VideoFX_Filter::Start() {
    rendered_ = ready_ = false;
}

void VideoFX_Filter::End() {
    FreeFrames();
    rendered_ = ready_ = false;
}

void VideoFX_Filter::FreeFrames() {
    // The images go first, since they are attached to the memory blocks freed after them.
    source.Free();
    destination.Free();
    sourceMemory_.Free();
    destinationMemory_.Free();
}

bool VideoFX_Filter::AllocateFrames(int w, int h) {
    const i64 stride = KelImage::DefaultStride(u32(w), PF_RGB32);
    // The row size must fit the i32 stride of an EffectFrame, and the 64-bit product keeps the
    // pixel check from wrapping.
    if (stride <= 0 || stride > INT32_MAX || u64(w) * u64(h) > KelImage::kMaxPixels) return false;
    const size_t bytes = size_t(stride) * size_t(h);
    if (!sourceMemory_.Allocate(bytes) || !destinationMemory_.Allocate(bytes)) {
        // When only one block could be had, it is given back too.
        FreeFrames();
        return false;
    }
    source.Attach(sourceMemory_.Data(), u32(w), u32(h), PF_RGB32, i32(stride));
    destination.Attach(destinationMemory_.Data(), u32(w), u32(h), PF_RGB32, i32(stride));
    return true;
}

bool VideoFX_Filter::RenderFrames() {
    ImageAccessor* in = GetInput(0);
    if (!in) return false;
    const int w = in->GetWidth(), h = in->GetHeight();
    if (w <= 0 || h <= 0) return false;
    if (!AllocateFrames(w, h)) return false;
    const size_t lineBytes = size_t(w) * 4;
    const bool copy = ReadsDestination();
    for (int y = 0; y < h; y++) {
        if (Cancelled()) return false;
        // Each row is read once, so straight into the image rather than through a line cache.
        in->GetLine(0, y, w, source.Row(y));
        if (copy) MemCopy(destination.Row(y), source.Row(y), lineBytes);
    }
    EffectFrame src = FrameOf(source), dst = FrameOf(destination);
    RenderEffect(&src, &dst, 1.0f, 2.0f);
    return true;
}

void VideoFX_Filter::WriteRow(ImageAccessor* target, int x, int y, int w) {
    const int width = i32(destination.width), height = i32(destination.height);
    if (y < 0 || y >= height) return;
    // Clips the request to the picture: with x = -3, w = 10 and width 8, x0 is 0 and x1 is 7, so
    // seven pixels are written.
    const int x0 = x < 0 ? 0 : x;
    const int x1 = x + w > width ? width : x + w;
    if (x1 > x0) target->WriteLine(x0, y, x1 - x0, destination.Row(y) + size_t(x0) * 4);
}

void VideoFX_Filter::GetLine(int x, int y, int w, ImageAccessor* out) {
    // The effect reports its own progress.
    lineProgress = false;
    if (!rendered_) {
        // Set before the render, so that a failed or cancelled attempt is not repeated for each
        // further line; those lines are left unwritten.
        rendered_ = true;
        ready_ = RenderFrames();
    }
    if (ready_ && w > 0) WriteRow(out, x, y, w);
}

void VideoFX_Filter::Render(ImageAccessor* target) {
    if (RenderFrames()) {
        for (int j = 0; j < rect.h; j++) {
            if (Cancelled()) break;
            WriteRow(target, rect.x, rect.y + j, rect.w);
        }
    }
    // Also drops what a render cancelled during the copy has left behind.
    FreeFrames();
}
