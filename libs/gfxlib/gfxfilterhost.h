// GfxFilterHost: what a filter sees instead of the document. The host owns the filter's parsed
// description and its parameter set, hands out the input images as accessors, and carries progress,
// cancellation and the animation frame. The engine's host and the host of a filter inside a network
// derive from it. Every host also serves the pictures built into the program: the nine textures of
// the built-in store and the embedded material pictures, decoded, scaled and cached for the whole
// process.
#pragma once

#include "gfxlib/filterdescription.h"
#include "gfxlib/filterparams.h"
#include "image/kelstring.h"
#include "image/types.h"

class ImageAccessor;
class KelImage;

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

    // A picture held in memory as an ARGB32 image the caller owns (free it with DeleteImage). With
    // size 0 the data starts with the picture's 32-bit length. Scaled to width x height (a 0 keeps
    // that side of the picture's own size) and made opaque. Without data, or when the picture does
    // not decode, a white 256 x 256 placeholder, scaled the same way: a filter always gets an image.
    virtual KelImage* CreateImage(const void* data, unsigned width, unsigned height, unsigned size);
    // A PNG or JPEG held in memory, through the codec layer's decoders; null when it does not decode.
    virtual KelImage* DecodeImage(const void* data, unsigned size);
    static void DeleteImage(KelImage* image);

    // The shared image of an embedded picture at that size: requests for the same picture and size
    // from any host and any thread get the same accessor, each adding one reference.
    ImageAccessor* GetResourceImage(const void* data, unsigned width, unsigned height, unsigned size);
    // The shared image of an entry of the built-in store (name, or name + ".jpg"); a missing entry
    // gives the placeholder. Stays cached until the last host is gone, even when released.
    ImageAccessor* LoadResourceImage(const char* name, unsigned width, unsigned height);
    // Drops count references; the last frees the image. Null or unknown accessors are ignored.
    static void ReleaseResourceImage(ImageAccessor* accessor, int count);
    static void ReleaseImage(ImageAccessor* accessor) { ReleaseResourceImage(accessor, 1); }

    static String GetTexturePath(int index);
    static String GetTextureList(bool withFolder);
    ImageAccessor* GetTextureImage(unsigned index, unsigned width, unsigned height) {
        return LoadResourceImage(GetTexturePath(int(index)).Text(), width, height);
    }
    // Writes the picture, scaled to the target, into the target's alpha channel through a stretch of
    // its blue channel (32 and below give 0, 224 and above 255); the target becomes ARGB32.
    bool ApplyResourceAlpha(KelImage* target, const void* data, unsigned size);

    // The number of hosts alive, and of images in the shared cache.
    static u32 GetHostCount();
    static u32 GetCachedImageCount();
};

// time / length of the host's frame, or 0 when the length is (almost) zero.
double GetAnimationPosition(GfxFilterHost* host);
