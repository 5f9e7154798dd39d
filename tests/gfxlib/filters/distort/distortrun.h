// Runs any of the distortions by its factory and a settings text, so that one table of cases can
// walk them all.
#pragma once

#include "../filterrun.h"
#include "gfxlib/filterparams.h"

#include <gtest/gtest.h>

#include <string>

struct DistortCase {
    const char* label;
    const char* description;
    FilterFactory factory;
    const char* settings; // name=value lines
};

template <class F> DistortCase Case(const char* label, const char* settings) {
    return {label, F::FilterDescriptionText, F::Factory, settings};
}

inline Picture RunCase(const DistortCase& c, const Picture& in, IntRect rect = IntRect(0, 0, -1, -1),
                       std::vector<float>* progress = nullptr) {
    FilterRunHost host(c.description);
    host.params->LoadText(c.settings);
    std::unique_ptr<GfxFilter> f(c.factory(&host));
    Picture out = RunOnce(*f, host, in, rect);
    if (progress) *progress = host.progress;
    return out;
}

inline std::string Where(const DistortCase& c, int x, int y, const Picture& p) {
    return std::string(c.label) + " " + c.settings + " at " + std::to_string(x) + "," + std::to_string(y) +
           " of " + std::to_string(p.w) + "x" + std::to_string(p.h);
}

// The case run over r alone gives the pixels of the whole run inside r and leaves the rest of the
// output as it was (the run's fill).
inline void ExpectPartEqualsWhole(const DistortCase& c, const Picture& in, const IntRect& r) {
    const Picture whole = RunCase(c, in);
    const Picture part = RunCase(c, in, r);
    for (int y = 0; y < in.h; y++)
        for (int x = 0; x < in.w; x++) {
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(part.at(x, y), inside ? whole.at(x, y) : 0x5A5A5A5Au) << Where(c, x, y, in);
        }
}

// Smooth colour fields: slopes of a few levels per pixel at most.
inline Picture SmoothPicture(int w, int h, double scale) {
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const u32 r = u32(128 + 100 * std::sin(x / scale));
            const u32 g = u32(128 + 100 * std::cos(y / (0.8 * scale)));
            const u32 b = u32(128 + 90 * std::sin((x + y) / (1.3 * scale)));
            p.at(x, y) = 0xFF000000u | r << 16 | g << 8 | b;
        }
    return p;
}

inline int ChannelDifference(u32 a, u32 b) {
    int worst = 0;
    for (int k = 0; k < 32; k += 8)
        worst = std::max(worst, std::abs(int((a >> k) & 255) - int((b >> k) & 255)));
    return worst;
}
