// Runs one filter of the catalogue the way the engine does: a host with the filter's description and
// the picture as input 0, the output written into a picture of the same size.
#pragma once

#include "gfxlib/accessorkelimage.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <memory>
#include <random>
#include <vector>

class FilterRunHost : public GfxFilterHost {
public:
    explicit FilterRunHost(const char* description) : GfxFilterHost(description) {}
    std::vector<ImageAccessor*> inputs;
    int cancelAfter = -1; // MustCancel answers true from this many questions on
    int questions = 0;
    std::vector<float> progress;

    ImageAccessor* GetInput(int i) override { return i < int(inputs.size()) ? inputs[size_t(i)] : nullptr; }
    bool MustCancel() override { return cancelAfter >= 0 && questions++ >= cancelAfter; }
    void Progress(float fraction, int) override { progress.push_back(fraction); }
};

// A picture as its ARGB32 words, row after row.
struct Picture {
    int w = 0, h = 0;
    std::vector<u32> px;

    u32& at(int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; }
    u32 at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

// The part of a picture under a rectangle, for comparing a rectangle run with a run on the crop.
inline Picture Crop(const Picture& p, const IntRect& r) {
    Picture c{r.w, r.h, std::vector<u32>(size_t(r.w) * size_t(r.h))};
    for (int y = 0; y < r.h; y++)
        for (int x = 0; x < r.w; x++) c.at(x, y) = p.at(r.x + x, r.y + y);
    return c;
}

inline Picture RandomPicture(u32 seed, int w, int h, u32 alpha = 0xFF000000u) {
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (u32& q : p.px) q = alpha == 0xFFFFFFFFu ? u32(rng()) : (u32(rng()) & 0xFFFFFFu) | alpha;
    return p;
}

inline std::unique_ptr<KelImage> ToImage(const Picture& p) {
    auto img = std::make_unique<KelImage>(u32(p.w), u32(p.h), u32(PF_ARGB32));
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) reinterpret_cast<u32*>(img->Row(y))[x] = p.at(x, y);
    return img;
}

inline Picture FromImage(const KelImage& img) {
    Picture p{int(img.width), int(img.height), std::vector<u32>(size_t(img.width) * img.height)};
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) p.at(x, y) = reinterpret_cast<const u32*>(img.Row(y))[x];
    return p;
}

// One run of filter over rect (the whole picture when rect.w < 0); pixels outside rect keep the
// value 0x5A5A5A5A (or the fill given) so that stray writes show.
inline Picture RunOnce(GfxFilter& filter, FilterRunHost& host, const Picture& in,
                       IntRect rect = IntRect(0, 0, -1, -1), u32 fill = 0x5A5A5A5Au) {
    if (rect.w < 0) rect = IntRect(0, 0, in.w, in.h);
    auto input = ToImage(in);
    KelImageAccessor inAccessor(input.get(), 0);
    host.inputs = {&inAccessor};
    KelImage output(u32(in.w), u32(in.h), u32(PF_ARGB32));
    output.Fill(fill);
    KelImageAccessor outAccessor(&output, 0);
    filter.Run(rect, in.w, in.h);
    filter.ProcessLines(&outAccessor);
    filter.Finish();
    host.inputs.clear();
    return FromImage(output);
}

// A filter made by its factory for a host of its own description.
template <class F> struct FilterUnderTest {
    FilterRunHost host{F::FilterDescriptionText};
    std::unique_ptr<GfxFilter> filter{F::Factory(&host)};

    Picture Run(const Picture& in, IntRect rect = IntRect(0, 0, -1, -1)) {
        return RunOnce(*filter, host, in, rect);
    }
};
