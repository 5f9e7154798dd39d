#include "gfxlib/gfxfilter.h"

#include "gfxlib/accessor.h"
#include "gfxlib/accessorkelimage.h"
#include "image/pixelformats.h"

#include <cmath>

GfxFilter::~GfxFilter() {
    FreeCache();
}

void GfxFilter::FreeCache() {
    delete cacheAccessor;
    cacheAccessor = nullptr;
    delete cacheImage;
    cacheImage = nullptr;
}

int GfxFilter::GetInputCount() const {
    return host ? host->GetInputCount() : 0;
}

ImageAccessor* GfxFilter::GetInput(int i) const {
    if (!host || i < 0 || i >= GetInputCount()) return nullptr;
    return host->GetInput(i);
}

void GfxFilter::Run(const IntRect& outputRect, int width, int height) {
    rect = outputRect;
    imageWidth = width;
    imageHeight = height;
    if (!isCombined) {
        for (int i = 0; i < GetInputCount(); i++) {
            IntRect wanted = rect;
            GetInputRect(&wanted, i);
            if (ImageAccessor* in = GetInput(i)) in->Request(wanted, this);
        }
    }
    Start();
}

void GfxFilter::ProcessLines(ImageAccessor* out) {
    lineProgress = true;
    for (int j = 0; j < rect.h; j++) {
        if (host && host->MustCancel()) return;
        if (!isCombined && lineProgress && host) host->Progress(float(j) / float(rect.h), j);
        GetLine(rect.x, rect.y + j, rect.w, out);
    }
}

void GfxFilter::Finish() {
    if (!isCombined) {
        for (int i = 0; i < GetInputCount(); i++)
            if (ImageAccessor* in = GetInput(i)) in->Release(this);
    }
    End();
    FreeCache();
}

void GfxFilter::GetLine(int x, int y, int w, ImageAccessor* out) {
    lineProgress = false;
    if (!cacheImage) {
        cacheImage = new KelImage;
        // Cleared, so that a Render that leaves pixels out gives black rather than stale memory.
        if (rect.w > 0 && rect.h > 0 && cacheImage->Create(u32(rect.w), u32(rect.h), PF_ARGB32))
            cacheImage->Fill(0);
        cacheAccessor = new KelImageAccessor(cacheImage, 2);
        cacheAccessor->SetWindow(rect.x, rect.y, out->GetWidth(), out->GetHeight());
        if (cacheImage->HasPixels()) Render(cacheAccessor);
        // The cache covers only the rectangle: a reader asking beyond it (a stage of a network may)
        // gets the cache's edge pixels. Reads are mapped by the window's size, which must now be the
        // cache's, or pixels near the far edges would be mapped wrongly or read past the rows.
        cacheAccessor->SetWindow(rect.x, rect.y, rect.w, rect.h);
        cacheAccessor->xEdgeMode = EDGE_CLAMP;
        cacheAccessor->yEdgeMode = EDGE_CLAMP;
    }
    if (!cacheImage->HasPixels() || w <= 0) return;
    u8* line = out->GetWriteLine(x, y, w);
    if (!line) return;
    cacheAccessor->GetLine(x - rect.x, y - rect.y, w, line);
    out->FlushWrite();
}

double GfxFilter::GetSizeFactor(ImageAccessor* input) const {
    if (!input) input = GetInput(0);
    if (!input) return 1.0;
    u32 area = u32(input->GetWidth()) * u32(input->GetHeight());
    return std::sqrt(double(area)) * 0.0025;
}

u32 GfxFilter::GetRandomSeed() const {
    u32 seed = kRandomSeed;
    if (host && host->IsAnimated()) {
        AnimationFrame f;
        host->GetAnimationFrame(&f);
        seed += u32(f.frame);
    }
    return seed;
}
