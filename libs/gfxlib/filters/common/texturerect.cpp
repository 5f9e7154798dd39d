/*
 * Borrows a texture from the host, copies a wrapped rectangle out of it and hands it back.
 */
#include "gfxlib/filters/common/texturerect.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filters/common/rectpixels.h"
#include "gfxlib/gfxfilterhost.h"

bool ReadTextureRect(GfxFilterHost* host, int index, const IntRect& rect, GfxFilter* consumer,
                     std::vector<u32>& out) {
    out.clear();
    ImageAccessor* texture = host ? host->GetTextureImage(unsigned(index), 0, 0) : nullptr;
    if (!texture) return false;
    texture->xEdgeMode = EDGE_WRAP;
    texture->yEdgeMode = EDGE_WRAP;
    texture->Request(rect, consumer);
    // The result is held rather than returned at once, so the request and the image are released
    // after a failed read too.
    const bool ok = ReadRectPixels(texture, rect, consumer, out);
    texture->Release(consumer);
    GfxFilterHost::ReleaseImage(texture);
    return ok;
}
