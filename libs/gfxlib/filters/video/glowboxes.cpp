#include "gfxlib/filters/video/glowboxes.h"

#include "builtinpatterns.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/video/boxblur.h"
#include "image/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// clang-format off
const char GlowBoxesFilter::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x1A420")
    FILTER_RECORD_ENTRY("name", "Sparkle")
    FILTER_RECORD_ENTRY("params",
        "int Brightness; min=0; max=200; def=100;"
        "int Radius; min=10; max=60; def=25;"
        "int Diffusion; min=0; max=50; def=5;");
// clang-format on

namespace {

// The column pass stops to report and to ask whether to go on every this many columns.
constexpr int kColumnBlock = 8;

int Limit(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Per colour channel min(255, source + blur x b / 256); alpha 0.
void AddScaled(const u32* src, const u32* blur, u32* dst, int n, u32 b) {
    for (int i = 0; i < n; i++) {
        const u32 s = src[i], g = blur[i];
        u32 out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const u32 v = ((s >> shift) & 255) + ((((g >> shift) & 255) * b) >> 8);
            out |= (v > 255 ? 255 : v) << shift;
        }
        dst[i] = out;
    }
}

// Rows y .. of the source into the destination: the rows a cancelled run did not finish.
void SourceRowsFrom(const EffectFrame* src, EffectFrame* dst, int y) {
    for (; y < dst->height; y++) std::memcpy(dst->Row(y), src->Row(y), size_t(dst->width) * 4);
}

} // namespace

GlowBoxesFilter::~GlowBoxesFilter() {
    GfxFilterHost::DeleteImage(material_);
}

void GlowBoxesFilter::Init() {
    VideoFX_Filter::Init();
    jitter_.assign(kJitterSize, 0);
    if (host) material_ = host->CreateImage(kSparkleMaterial, 0, 0, 0);
}

bool GlowBoxesFilter::ReadsDestination() const {
    return false;
}

void GlowBoxesFilter::RenderEffect(const EffectFrame* src, EffectFrame* dst, float time, float length) {
    if (!params || !material_ || jitter_.size() != kJitterSize) return CopyFrame(src, dst);
    const int w = dst->width, h = dst->height;
    const int radius = ReadInt("radius");
    const int k = 2 * ReadInt("diffusion") + 1;
    const u32 b = u32(ReadInt("brightness") * 256 / 100);
    const float gain = float((b / 400.0 + 1.0) * 0.004);

    KelImage frame(dst->pixels, u32(w), u32(h), PF_RGB32, dst->stride);
    frame.Fill(0);

    // The seed depends on the size and the radius only: the same picture sparkles the same way.
    const u32 timeTerm = u32(i32(std::trunc(double(time) * 1048576.0 / double(length)))) + 1234;
    RandomGenerator r((u32(h) << 16 | u32(w)) ^ timeTerm ^ u32(radius * 32));
    for (i32& j : jitter_) j = r.NextInt(1 - radius, radius);

    // Sprites along every step-th row, each row jittered up or down by up to the radius.
    const int step = std::max(int(radius * 0.78), 1);
    for (int y = 0; y < h; y += step) {
        ReportProgress(float(y * 0.4 / h), 0);
        if (Cancelled()) return SourceRowsFrom(src, dst, 0);
        u32 j = r.Next(kJitterSize);
        for (int x = 0; x < w;) {
            const int yy = Limit(y + jitter_[j], 0, h - 1);
            j = (j + 1) & (kJitterSize - 1);
            const u32 p = src->Row(yy)[x];
            const float l =
                float((16 * (p & 255) + 27 * ((p >> 8) & 255) + 21 * ((p >> 16) & 255)) >> 6) * gain;
            const int s = Limit(int(std::trunc(l * l * l * l * float(radius))), 0, radius);
            if (s > 1) {
                const int a = Limit(int(std::trunc(std::sqrt(double(65536 - (s * 65536) / radius)))), 0, 256);
                material_->ResampleBlit(frame, x - s / 2, yy - s / 2, u32(s), u32(s),
                                        DM_ADD | DrawWeight(u32(a)));
                x += s;
            }
            x += 1;
        }
    }

    // The columns of one block are blurred together.
    const ptrdiff_t words = dst->stride / 4;
    for (int x = 0; x < w; x += kColumnBlock) {
        ReportProgress(float(x * 0.3 / w + 0.4), 0);
        if (Cancelled()) return SourceRowsFrom(src, dst, 0);
        const int columns = w - x < kColumnBlock ? w - x : kColumnBlock;
        videofx::BoxBlurColumnsInPlace(dst->Row(0) + x, words, columns, h, k, column_);
    }

    line_.resize(size_t(w));
    for (int y = 0; y < h; y++) {
        ReportProgress(float(y * 0.3 / h + 0.7), y);
        if (Cancelled()) return SourceRowsFrom(src, dst, y);
        videofx::BoxBlurLine(dst->Row(y), line_.data(), w, k);
        AddScaled(src->Row(y), line_.data(), dst->Row(y), w, b);
    }
}
