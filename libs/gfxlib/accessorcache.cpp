// The per-consumer line cache. A filter that walks down the image asking for the lines y - r .. y + r
// reads one new input line per output line: the window scrolls by rotating its line pointers, and the
// lines themselves never move.
#include "gfxlib/accessor.h"

#include "image/memory.h"

#include <algorithm>
#include <cstdint>

u8** ImageAccessor::GetLines(const IntRect& rect, GfxFilter* consumer) {
    if (rect.w <= 0 || rect.h <= 0) return nullptr;
    ScanLineCache* cache = FindCache(consumer);
    if (!cache) {
        cache = new ScanLineCache;
        cache->owner = this;
        cache->consumer = consumer;
        caches_.Append(cache);
    }

    const size_t lineBytes = size_t(rect.w) * size_t(BytesPerPixel());
    const size_t rows = size_t(rect.h);
    // Leaves room for the rounding below.
    if (lineBytes + sizeof(u8*) > (SIZE_MAX - 1024) / rows) return nullptr;
    // Room for a pointer, not four bytes, before each line: pointers are eight bytes wide here.
    const size_t needed = (lineBytes + sizeof(u8*)) * rows;
    // Kept while big enough and, above 256 KB, no more than eight times too big.
    const bool keep = cache->block && needed <= cache->capacity &&
                      !(cache->capacity > 262144 && needed < cache->capacity / 8);
    const bool sameShape = keep && rect.w <= cache->width && rect.h == cache->height;
    if (!sameShape) {
        if (!keep) {
            MemFree(cache->block);
            cache->capacity = (needed + 1023) / 1024 * 1024;
            cache->block = static_cast<u8*>(MemAlloc(cache->capacity));
            if (!cache->block) {
                cache->capacity = 0;
                cache->x = cache->y = kNone;
                return nullptr;
            }
        }
        u8** lines = reinterpret_cast<u8**>(cache->block);
        u8* first = cache->block + rows * sizeof(u8*);
        for (size_t i = 0; i < rows; ++i) lines[i] = first + i * lineBytes;
        cache->x = cache->y = kNone;
    }

    u8** lines = reinterpret_cast<u8**>(cache->block);
    const i32 h = rect.h;
    // The rows still to be read: [readFrom, readTo).
    i32 readFrom = 0, readTo = h;
    if (cache->x != kNone && cache->x == rect.x) {
        const i64 d = i64(rect.y) - cache->y;
        if (d == 0) {
            readTo = 0;
        } else if (d < 0 && -d < h) {
            // Moving up: the old lines move down by -d, the first -d are new.
            std::rotate(lines, lines + (h + d), lines + h);
            readTo = i32(-d);
        } else if (d > 0 && d < cache->height) {
            // Moving down: the first h - d lines were cached, the last d are new.
            std::rotate(lines, lines + d, lines + h);
            readFrom = h - i32(d);
        }
    }
    for (i32 i = readFrom; i < readTo; ++i) GetLine(rect.x, rect.y + i, rect.w, lines[i]);

    cache->x = rect.x;
    cache->y = rect.y;
    cache->width = rect.w;
    cache->height = rect.h;
    return lines;
}
