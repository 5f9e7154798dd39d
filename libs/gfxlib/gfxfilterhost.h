// GfxFilterHost: what a filter sees instead of the document. The host owns the filter's parsed
// description and its parameter set, hands out the input images as accessors, and carries progress,
// cancellation and the animation frame. The engine's host and the host of a filter inside a network
// derive from it; the built-in textures and material pictures are served by the engine's layer.
#pragma once

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"
#include "image/types.h"

class ImageAccessor;

struct AnimationFrame {
    float time = 0.5f;
    float length = 1.0f;
    i32 frame = 31438;
};

class GfxFilterHost {
public:
    // Owned; null until a description is set.
    FilterDescription* description = nullptr;
    // Owned; the same object for the host's whole life.
    FilterParams* params;

    explicit GfxFilterHost(const char* descriptionText = nullptr);
    virtual ~GfxFilterHost();
    GfxFilterHost(const GfxFilterHost&) = delete;
    GfxFilterHost& operator=(const GfxFilterHost&) = delete;

    // Parses a new description and declares its parameters anew, every value back to its default.
    void SetDescription(const char* descriptionText);
    // The number of input names of the description; 0 without one.
    int GetInputCount() const;

    virtual ImageAccessor* GetInput(int i) = 0;
    // An integer a host can report; no filter asks for it.
    virtual int GetHostValue() { return 0; }
    // Asked by the worker thread before every line.
    virtual bool MustCancel() { return false; }
    virtual void Progress(float fraction, int line) {
        (void)fraction;
        (void)line;
    }
    // True only while an animation is rendered; the program renders none.
    virtual bool IsAnimated() { return false; }
    virtual void GetAnimationFrame(AnimationFrame* out) { *out = AnimationFrame(); }
};

// time / length of the host's frame, or 0 when the length is (almost) zero.
double GetAnimationPosition(GfxFilterHost* host);
