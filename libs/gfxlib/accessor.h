// ImageAccessor: scan-line access to an image for filters. Lines are read with edge handling for
// coordinates outside the image, through a scrolling window of lines cached per reading filter (the
// consumer), or one bilinear sample at a time; output goes through one pending write line.
// Subclasses supply the size and the two raw runs, ReadRun and WriteRun.
#pragma once

#include "image/ptrlist.h"
#include "image/rect.h"
#include "image/types.h"

// Only its address is used here: it names the consumer that owns a line cache.
class GfxFilter;

enum : u32 {
    EDGE_MIRROR = 0, // reflect about the first and last pixel without repeating them
    EDGE_CLAMP = 1,
    EDGE_WRAP = 2,
};

// Maps a coordinate outside 0 .. size - 1 by an edge mode; an unknown mode, or an empty size, gives 0.
int MapEdgeCoordinate(int c, int size, int mode);

class ImageAccessor {
public:
    // Marks "nothing there": no cached window, no pending write line.
    static constexpr i32 kNone = i32(0x87654321);

    // One consumer's window of cached lines. The block holds the line pointers, then the lines.
    struct ScanLineCache {
        ImageAccessor* owner = nullptr;
        GfxFilter* consumer = nullptr;
        i32 width = 0, height = 0;
        i32 x = kNone, y = kNone;
        u8* block = nullptr;
        size_t capacity = 0;

        ~ScanLineCache();
    };

    // How x and y outside the image are mapped; filters set them directly.
    u32 xEdgeMode = EDGE_MIRROR;
    u32 yEdgeMode = EDGE_MIRROR;
    // The pixel format of every line delivered and accepted: ARGB32.
    u32 format;

    ImageAccessor();
    virtual ~ImageAccessor();
    ImageAccessor(const ImageAccessor&) = delete;
    ImageAccessor& operator=(const ImageAccessor&) = delete;

    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;

    // A consumer announces the rectangle it will read, and ends its use. The last release frees
    // every cache.
    virtual void Request(const IntRect& rect, GfxFilter* consumer);
    virtual void Release(GfxFilter* consumer);

    // Edge-mapped reads into out, pixel after pixel.
    virtual void GetPixel(int x, int y, void* out);
    virtual void GetLine(int x, int y, int w, void* out);
    // Weights in 1/4096 of a pixel; the four neighbours are edge-mapped.
    virtual void GetPixelBilinear(double x, double y, u8* out);
    // rect.h line pointers, line i holding rect.w pixels of row rect.y + i from rect.x. They stay valid
    // until the consumer's next GetLines or Release. Null when the lines cannot be allocated.
    virtual u8** GetLines(const IntRect& rect, GfxFilter* consumer);

    // Writes are not edge-mapped.
    virtual void PutPixel(int x, int y, const void* data);
    virtual void WriteLine(int x, int y, int w, const void* data);
    // A line to fill and hand back with FlushWrite; one is pending at a time. Null when the buffer
    // cannot be allocated.
    virtual u8* GetWriteLine(int x, int y, int w);
    virtual void FlushWrite();

    // n pixels of row y from x, all inside the image, in the accessor's format.
    virtual void ReadRun(int x, int y, int n, void* out) = 0;
    virtual void WriteRun(int x, int y, int n, const void* data) = 0;

    // The usual way to read one input line.
    u8* GetLinePtr(int x, int y, int w, GfxFilter* consumer);

    int GetRequestCount() const { return requestCount_; }
    int BytesPerPixel() const;

protected:
    void DeleteCaches() { caches_.DeleteAll(); }

private:
    DynList<ScanLineCache> caches_;
    u8* writeBuffer_ = nullptr;
    size_t writeCapacity_ = 0;
    i32 writeWidth_ = 0, writeX_ = kNone, writeY_ = 0;
    i32 requestCount_ = 0;

    ScanLineCache* FindCache(GfxFilter* consumer) const;
    void DeleteCachesOf(GfxFilter* consumer);
    // Reads n pixels whose coordinates lie outside 0 .. width - 1, one at a time at their mapped places.
    void ReadMappedPixels(int x, int y, int n, int width, u8* out);
};
