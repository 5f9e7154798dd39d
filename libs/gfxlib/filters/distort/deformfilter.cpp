/*
 * Connects a subclass's grid to the shared warp: BuildGrid fills the grid, and Warp draws through
 * it while reporting to the host.
 */
#include "gfxlib/filters/distort/deformfilter.h"

#include "image/memory.h"

bool DeformFilter::MyGrid::Progress(float fraction) {
    if (!owner || !owner->host) return true;
    owner->host->Progress(fraction, 0);
    return !owner->host->MustCancel();
}

void DeformFilter::RenderFrame(KelImage* src, KelImage* dst) {
    if (!src || !dst || !src->HasPixels()) return;
    // Without an owner, Progress would neither report nor notice a cancel.
    grid.owner = this;
    BuildGrid(int(src->width), int(src->height));
    if (src != dst) {
        Warp(grid, *src, *dst, true);
        return;
    }
    // Drawing a picture onto itself would read pixels already moved: read from a copy.
    KelImage copy(src->width, src->height, src->format);
    // If the copy cannot be allocated, the picture stays undistorted.
    if (!copy.HasPixels()) return;
    const size_t rowBytes = size_t(src->BytesPerLine());
    for (i32 y = 0; y < i32(src->height); y++) MemCopy(copy.Row(y), src->Row(y), rowBytes);
    Warp(grid, copy, *dst, true);
}
