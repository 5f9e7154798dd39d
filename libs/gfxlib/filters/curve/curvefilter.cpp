/*
 * Turns a subclass's tone curve into a byte table and maps lines through it. Start has to run
 * before GetLine, because it builds the table that GetLine reads. Both curve and table are kept
 * between runs and rebuilt only as far as a change requires.
 */
#include "gfxlib/filters/curve/curvefilter.h"

#include "gfxlib/accessor.h"
#include "image/pixelformats.h"

#include <algorithm>

void Mer_CurveFilter::Init() {
    interpolate = true;
    bitsInUse_ = 0;
    paramHash_ = 0;
    curveValid_ = false;
}

void Mer_CurveFilter::Start() {
    if (!host) return;
    const u32 h = host->params->GetHash();
    ImageAccessor* in = GetInput(0);
    int b = in ? int(PixelFormatInfo(in->format).bitsPerChannel) : 8;
    // New parameter values rebuild curve and table; a new depth alone rebuilds just the table from
    // the kept curve.
    if (h != paramHash_) {
        curve.assign(kCurvePoints, 0.0);
        curveValid_ = BuildCurve();
        curveBuilds_++;
        paramHash_ = h;
    } else if (b == bitsInUse_) {
        return;
    }
    bitsInUse_ = b;
    size_t entries = 2, bytes = 1;
    if (b > 16) b = 16;
    if (b >= 1) {
        entries = size_t(1) << b;
        bytes = size_t(b + 7) >> 3;
    }
    // Zeroed: a depth the table is not filled for (over 8 bits) must not apply stale bytes.
    table_.assign(entries * bytes, 0);
    // An unusable curve leaves the table zeroed, so 8-bit pixels come out as 0, alpha included.
    if (!curveValid_ || b > 8 || curve.empty()) return;
    const int m = int(entries) - 1;
    // Spreads the curve over the table: at 4 bits m is 15 and the step 17, so entry 1 takes
    // curve[17]. At 8 bits the sizes match and points are taken directly.
    const double step = double(curve.size() - 1) / m;
    for (int i = 0; i <= m; i++) {
        double v;
        if (curve.size() != entries) {
            const double t = i * step;
            const size_t k = size_t(t);
            v = curve[k];
            const double frac = t - double(k);
            if (interpolate && frac > 1e-5 && k + 1 < curve.size()) v += frac * (curve[k + 1] - curve[k]);
        } else {
            v = curve[size_t(i)];
        }
        // Adding 0.5 rounds to nearest: 0.5 at 8 bits gives 128.
        table_[size_t(i)] = u8(std::clamp(int(v * m + 0.5), 0, m));
    }
}

void Mer_CurveFilter::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || w <= 0) return;
    const u8* src = in->GetLinePtr(x, y, w, this);
    u8* dst = out->GetWriteLine(x, y, w);
    if (!src || !dst) return;
    const size_t n = size_t(w) * 4;
    if (table_.size() < 256) {
        // Only an 8-bit table applies to ARGB32 bytes; anything else leaves the zeroed result.
        std::fill(dst, dst + n, u8(0));
    } else {
        const u8* t = table_.data();
        for (size_t i = 0; i < n; i++) dst[i] = t[src[i]];
    }
    out->FlushWrite();
}
