#include "gfxlib/filters/aging/age.h"

#include "builtinpatterns.h"
#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/aging/agetone.h"
#include "image/random.h"

#include <cmath>
#include <cstring>
#include <limits>

// clang-format off
const char FilterAge::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0xCF00")
    FILTER_RECORD_ENTRY("name", "Age")
    FILTER_RECORD_ENTRY("params",
        "pct Color cast; def=90;"
        "pct Desaturate; def=50;"
        "pct Noise; def=40;"
        "int Scratches; min=0; max=100; def=25;"
        "int Lines; min=0; max=100; def=25;"
        "pct Tremor; def=10; animonly=true;"
        "pct Light Variance; def=25; animonly=true;");
// clang-format on

namespace {

constexpr u32 kSepiaHue = 25;
// Source rectangle of one shape inside its 16 x 16 cell: the cell's edge pixels stay out of the
// spline's reach.
constexpr float kCellInset = 0.1f, kCellSize = 15.8f;
constexpr DrawMode kScratchMode = DM_SRC_ALPHA | DM_KERNEL_BSPLINE;

bool FitsI32(i64 v) {
    return v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max();
}

} // namespace

FilterAge::~FilterAge() {
    delete work_;
    GfxFilterHost::DeleteImage(material_);
}

void FilterAge::Init() {
    work_ = new KelImage(PF_RGB32);
    grain_.assign(kAgeGrainSize, 0);
    grainAmplitude_ = -1;
    if (!host) return;
    material_ = host->CreateImage(kAgeMaterial, 0, 0, 0);
    if (!material_) return;
    // The shapes' brightness becomes the opacity of one cream colour, at most 99 of 255: scratches
    // stay faint.
    for (u32 y = 0; y < material_->height; y++) {
        u32* row = reinterpret_cast<u32*>(material_->Row(i32(y)));
        for (u32 x = 0; x < material_->width; x++) {
            const u32 p = row[x];
            const u32 l = (21 * ((p >> 16) & 255) + 27 * ((p >> 8) & 255) + 16 * (p & 255)) >> 6;
            row[x] = ((l * 25) >> 6) << 24 | kScratchColour;
        }
    }
}

void FilterAge::SetGrain(int a) {
    if (a == grainAmplitude_) return;
    grainAmplitude_ = a;
    RandomGenerator r(kGrainSeed);
    for (i32& g : grain_) g = r.NextInt(-a, a + 1);
}

int FilterAge::TremorRows(int height) const {
    if (!host || !host->IsAnimated()) return 0;
    const i64 t = host->params->GetIntByName(kTremor, 0);
    return int(t * t * height / 20000);
}

void FilterAge::GetInputRect(IntRect* inputRect, int input) {
    ImageAccessor* in = GetInput(input);
    if (input != 0 || !in) return;
    const int h = in->GetHeight();
    const int m = TremorRows(h);
    if (m == 0) return;
    inputRect->y -= m;
    inputRect->h += 2 * m;
    if (inputRect->y < 0 || i64(inputRect->y) + inputRect->h > h) {
        inputRect->y = 0;
        inputRect->h = h;
    }
}

void FilterAge::Render(ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !work_ || grain_.size() != kAgeGrainSize) return;
    const int W = in->GetWidth(), H = in->GetHeight();
    if (W <= 0 || H <= 0 || rect.w <= 0 || rect.h <= 0) return;
    FilterParams& p = *host->params;
    const u32 seed = GetRandomSeed();
    RandomGenerator r(seed);
    if (!work_->Create(u32(rect.w), u32(rect.h), PF_RGB32)) return;

    const u32 cast = u32(p.GetIntByName(kColorCast, 256));
    const int lines = p.GetIntByName(kLines, W / 3);
    const int scratches = int(p.GetDoubleByName(kScratches, 120.0) * GetSizeFactor());
    SetGrain(p.GetIntByName(kNoise, 100));
    const int desaturate = p.GetIntByName(kDesaturate, 150);

    i64 tremorOffset = 0;
    int lightVariance = 0;
    if (host->IsAnimated()) {
        const int m = TremorRows(H);
        if (m != 0) tremorOffset = H + r.NextInt(-m, m + 1);
        const double swing = double(r.NextFloat(30, 180)) * std::sin(GetAnimationPosition(host) * 2.6);
        lightVariance = p.GetIntByName(kLightVariance, int(std::trunc(swing)));
    }

    // Tone pass. The grain index follows the absolute coordinates, so a part of the picture gets the
    // grain the whole picture has there; unsigned, because it wraps on tall pictures.
    const AgeTone tone(kSepiaHue, u32(150 - desaturate), cast, lightVariance);
    for (int j = 0; j < rect.h; j++) {
        const u32 Y = u32(rect.y + j);
        const u32 step = (3 * Y) % 13 + 1;
        const u32 k = 877 * Y + step * u32(rect.x) + seed;
        Progress(j * 0.6 / H);
        if (Cancelled()) return;
        const int sy = int((i64(Y) + tremorOffset) % H);
        const u32* src = reinterpret_cast<const u32*>(in->GetLinePtr(rect.x, sy, rect.w, this));
        if (!src) return;
        AgeToneRow(src, reinterpret_cast<u32*>(work_->Row(j)), rect.w, tone, grain_.data(), k, step);
    }

    // Streaks: whole columns of the picture lightened or darkened a little.
    if (lines > 0) {
        r.Seed(seed + 1);
        for (int i = 0; i < lines; i++) {
            Progress(i * 0.05 / lines + 0.6);
            if (Cancelled()) return;
            const i64 c = i64(r.Next(u32(W))) - rect.x;
            if (c < 0 || c >= rect.w) continue;
            const int n = r.NextInt(-64, 64);
            for (int j = 0; j < rect.h; j++) {
                u32* px = reinterpret_cast<u32*>(work_->Row(j)) + c;
                *px = AgeShade(*px, n);
            }
        }
    }

    // Scratches anywhere on the picture; on one narrower or lower than a mark the position is drawn
    // from a wrapped range, and the blit clips whatever falls outside.
    if (scratches > 0 && material_) {
        r.Seed(seed + 2);
        for (int i = 0; i < scratches; i++) {
            Progress(i * 0.35 / scratches + 0.65);
            if (Cancelled()) return;
            const u32 tile = r.Next(16);
            const int w = r.NextInt(10, 34);
            const int h = r.NextInt(12, 40);
            const i64 x = i32(r.Next(u32(W - w)));
            const i64 y = i32(r.Next(u32(H - h)));
            const i64 dx = x - rect.x, dy = y - rect.y;
            if (!FitsI32(dx) || !FitsI32(dy)) continue;
            const FloatRect cell(float(tile * 16) + kCellInset, kCellInset, kCellSize, kCellSize);
            material_->ResampleBlitRect(cell, *work_, i32(dx), i32(dy), u32(w), u32(h), kScratchMode);
        }
    }

    Progress(1.0);
    for (int j = 0; j < rect.h; j++) {
        if (Cancelled()) return;
        u8* line = out->GetWriteLine(rect.x, rect.y + j, rect.w);
        if (!line) return;
        std::memcpy(line, work_->Row(j), size_t(rect.w) * 4);
        out->FlushWrite();
    }
    // Only the result is kept between runs.
    work_->Free();
}
