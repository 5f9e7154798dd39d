// GfxFilter: the base of every filter. A filter is created by its factory for one host, then driven
// in three phases per run: Run announces the output rectangle and requests the (widened) input
// rectangles, ProcessLines pulls the output line by line with progress and cancellation, Finish
// releases the inputs. A filter either produces lines on demand (GetLine) or renders its whole
// rectangle at once (Render); the default GetLine bridges the two through a cache image.
#pragma once

#include "gfxlib/gfxfilterhost.h"
#include "image/kelimage.h"
#include "image/rect.h"
#include "image/types.h"

class ImageAccessor;
class KelImageAccessor;

class GfxFilter {
public:
    // The base seed of every filter's random generator, so that a filter draws the same noise on
    // every run.
    static constexpr u32 kRandomSeed = 2060322737u;

    // Not owned; set by the factory.
    GfxFilterHost* host = nullptr;
    // The output rectangle of the current run.
    IntRect rect{0, 0, -1, -1};
    i32 imageWidth = 0;
    i32 imageHeight = 0;
    // Set by a filter that drives a network of its own: its stages request and report themselves.
    bool isCombined = false;
    // Per-line progress reporting; the render-once path switches it off.
    bool lineProgress = false;

    GfxFilter() = default;
    virtual ~GfxFilter();
    GfxFilter(const GfxFilter&) = delete;
    GfxFilter& operator=(const GfxFilter&) = delete;

    // Once, by the factory, after the host is set.
    virtual void Init() {}
    // At the end of Run, after the inputs were requested.
    virtual void Start() {}
    // Output line y from x for w pixels into out. The default renders the whole rectangle once and
    // serves the lines from that.
    virtual void GetLine(int x, int y, int w, ImageAccessor* out);
    // Renders the whole output rectangle into target, at the output's coordinates.
    virtual void Render(ImageAccessor* target) { (void)target; }
    virtual void End() {}
    // Widens the output rectangle to what the filter needs of that input (a blur adds its radius).
    virtual void GetInputRect(IntRect* inputRect, int input) {
        (void)inputRect;
        (void)input;
    }
    // After parameter values were loaded for the front end, so the filter can update their states.
    virtual void ParamsChanged() {}

    void Run(const IntRect& outputRect, int width, int height);
    void ProcessLines(ImageAccessor* out);
    void Finish();

    int GetInputCount() const;
    // Null without a host or for an index out of range.
    ImageAccessor* GetInput(int i) const;
    // sqrt(width x height) x 0.0025 of the accessor, or of input 0: 1.0 for 400 x 400, so that a
    // pixel-sized parameter looks the same at every image size. 1.0 without any input.
    double GetSizeFactor(ImageAccessor* input = nullptr) const;
    // kRandomSeed, plus the frame number while an animation is rendered.
    u32 GetRandomSeed() const;

protected:
    // The whole-rectangle render of the default GetLine; null when none.
    KelImage* cacheImage = nullptr;
    KelImageAccessor* cacheAccessor = nullptr;

    void FreeCache();
};

// Creates a filter for a host and initialises it. The registry and the networks create filters
// only through factories.
using FilterFactory = GfxFilter* (*)(GfxFilterHost* host);

template <class T> GfxFilter* CreateFilter(GfxFilterHost* host) {
    T* filter = new T;
    filter->host = host;
    filter->Init();
    return filter;
}
