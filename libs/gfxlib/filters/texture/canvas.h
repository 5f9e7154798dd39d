// "Canvas": one of the built-in textures laid over the picture at an intensity, repeated from the
// picture's top-left corner.
#pragma once

#include "gfxlib/gfxfilter.h"

#include <vector>

class Mer_Canvas : public GfxFilter {
public:
    static const char FilterDescriptionText[];
    static GfxFilter* Factory(GfxFilterHost* host) { return CreateFilter<Mer_Canvas>(host); }

    void Init() override;
    void Start() override;
    void GetLine(int x, int y, int w, ImageAccessor* out) override;
    void End() override;

    // The host's shared texture image in use; the host keeps and frees it.
    ImageAccessor* TextureAccessor() const { return texture_; }

private:
    i32 textureIndex_ = -1;
    // Of this run: Intensity 0 .. 100 as a blend weight 0 .. 256.
    int opacity_ = 0;
    ImageAccessor* texture_ = nullptr;
    // One line of the texture repeated across the output line.
    std::vector<u32> tiled_;
};
