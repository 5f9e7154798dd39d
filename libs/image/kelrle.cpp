/*
 * Codes a grid of 32-bit values row by row as runs of equal values, then paints the runs as
 * horizontal lines, scaled boxes or box edges. Init sets up the scratch line and a table of null
 * rows; a row's values go into line, and EncodeRow packs them into a block of their own. The
 * drawing methods add up the counts to recover columns, so transparent runs are stored too, and
 * they skip rows that are still null.
 */
#include "image/kelrle.h"

#include "image/kelimage.h"
#include "image/memory.h"

#include <limits>

namespace {

bool FitsI32(i64 v) {
    return v >= std::numeric_limits<i32>::min() && v <= std::numeric_limits<i32>::max();
}

// The scaled box of a run: rows and columns map by signed integer proportions of rect.
struct ScaledBox {
    i64 x0, y0, x1, y1;
};

ScaledBox ScaleRun(const IntRect& rect, u32 width, u32 height, u32 r, u32 c, u32 n) {
    // A run's right edge uses the same formula as the next run's left edge, so neighbours share
    // it. With width 4, rect.x 0 and rect.w 10, a run at c = 1 with n = 2 spans 10 / 4 = 2 to 30 /
    // 4 = 7, and the next starts at 7.
    return {rect.x + i64(c) * rect.w / i64(width), rect.y + i64(r) * rect.h / i64(height),
            rect.x + (i64(c) + n) * rect.w / i64(width), rect.y + (i64(r) + 1) * rect.h / i64(height)};
}

} // namespace

KelRle::KelRle() {
    Init(0, 0, 0);
}

KelRle::~KelRle() {
    Free();
}

void KelRle::Init(u32 width_, u32 height_, u32 transparent_) {
    // Must come before the sizes change, since Free walks the old rows by the old height.
    Free();
    transparent = transparent_;
    if (width_ == 0 && height_ == 0) return;
    line = static_cast<u32*>(MemAlloc(size_t(width_) * sizeof(u32)));
    rows = static_cast<u32**>(MemAlloc(size_t(height_) * sizeof(u32*)));
    if (!line || !rows) {
        // height is still 0 here, so Free does not read the unset entries of the table.
        Free();
        return;
    }
    for (u32 y = 0; y < height_; y++) rows[y] = nullptr;
    width = width_;
    height = height_;
}

void KelRle::Free() {
    if (rows) {
        for (u32 y = 0; y < height; y++) MemFree(rows[y]);
        MemFree(rows);
    }
    MemFree(line);
    rows = nullptr;
    line = nullptr;
    width = 0;
    height = 0;
}

size_t KelRle::EncodeRuns(const u32* values, u32* pairs) const {
    // Counts the closing 0 first. Values 7 7 7 0 give (3, 7), (1, 0), 0, which is 4 + 2 * 8 = 20
    // bytes.
    size_t bytes = 4;
    u32 i = 0;
    while (i < width) {
        const u32 v = values[i];
        u32 count = 0;
        while (i < width && values[i] == v) {
            i++;
            count++;
        }
        if (pairs) {
            *pairs++ = count;
            *pairs++ = v;
        }
        bytes += 8;
    }
    if (pairs) *pairs = 0;
    return bytes;
}

void KelRle::EncodeRow(u32 y) {
    if (y >= height) return;
    const size_t bytes = EncodeRuns(line, nullptr);
    MemFree(rows[y]);
    rows[y] = static_cast<u32*>(MemAlloc(bytes));
    // If the allocation failed, the row stays null and is not drawn.
    if (rows[y]) EncodeRuns(line, rows[y]);
}

void KelRle::FromImage(const KelImage* image, u32 transparent_) {
    if (!image || !image->HasPixels()) {
        Init(0, 0, transparent_);
        return;
    }
    Init(image->width, image->height, transparent_);
    if (!rows) return;
    for (u32 y = 0; y < height; y++) {
        for (u32 x = 0; x < width; x++) line[x] = image->GetPixel(i32(x), i32(y));
        EncodeRow(y);
    }
}

void KelRle::Draw(KelImage* image, i32 x, i32 y) {
    if (!image) return;
    for (u32 r = 0; r < height; r++) {
        const u32* p = rows[r];
        if (!p) continue;
        const i64 yy = i64(y) + r;
        i64 x0 = x;
        for (; p[0] != 0; p += 2) {
            // The last column of the run, inclusive: 3 values from column 10 end at 12.
            const i64 x1 = x0 + p[0] - 1;
            if (p[1] != transparent && FitsI32(yy) && FitsI32(x0) && FitsI32(x1))
                image->DrawHLine(i32(x0), i32(x1), i32(yy), p[1], 0);
            x0 += p[0];
        }
    }
}

void KelRle::DrawScaled(KelImage* image, const IntRect* rect) {
    if (!image || !rect || width == 0 || height == 0) return;
    for (u32 r = 0; r < height; r++) {
        const u32* p = rows[r];
        if (!p) continue;
        u32 c = 0;
        for (; p[0] != 0; c += p[0], p += 2) {
            if (p[1] == transparent) continue;
            const ScaledBox b = ScaleRun(*rect, width, height, r, c, p[0]);
            // Shrinking can leave a run without area: at width 4 and rect.w 2, a single value at c
            // = 0 spans 0 to 0.
            if (b.x1 <= b.x0 || b.y1 <= b.y0 || !FitsI32(b.x0) || !FitsI32(b.y0)) continue;
            image->FillRect(i32(b.x0), i32(b.y0), u32(b.x1 - b.x0), u32(b.y1 - b.y0), p[1], 0);
        }
    }
}

void KelRleOutline::DrawOutline(KelImage* image, u32 colour, const IntRect* rect) {
    if (!image || !rect || width == 0 || height == 0) return;
    for (u32 r = 0; r < height; r++) {
        const u32* p = rows[r];
        if (!p) continue;
        u32 c = 0;
        for (; p[0] != 0; c += p[0], p += 2) {
            const u32 v = p[1];
            if (v == 0) continue;
            const ScaledBox b = ScaleRun(*rect, width, height, r, c, p[0]);
            // x1 and y1 become line ends here, so they must fit as well.
            if (!FitsI32(b.x0) || !FitsI32(b.y0) || !FitsI32(b.x1) || !FitsI32(b.y1)) continue;
            const i32 x0 = i32(b.x0), y0 = i32(b.y0), x1 = i32(b.x1), y1 = i32(b.y1);
            if (v & EDGE_LEFT) image->DrawLine(x0, y0, x0, y1, colour, 0);
            if (v & EDGE_TOP) image->DrawLine(x0, y0, x1, y0, colour, 0);
            if (v & EDGE_RIGHT) image->DrawLine(x1, y0, x1, y1, colour, 0);
            if (v & EDGE_BOTTOM) image->DrawLine(x0, y1, x1, y1, colour, 0);
        }
    }
}
