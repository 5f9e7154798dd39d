// KelImageAccessor: an accessor over a KelImage, converting from and to the image's own pixel format
// where needed. For 32-bit images it avoids copies: windows of lines strictly inside the image are
// handed out as the image's own rows, and a write line is handed out in place.
#pragma once

#include "gfxlib/accessor.h"
#include "image/kelimage.h"

class KelImageAccessor : public ImageAccessor {
public:
    // The rows one consumer was last handed directly.
    struct SourceScanLines {
        GfxFilter* consumer = nullptr;
        bool inUse = false;
        DynArray<u8*> rows;
    };

    KelImageAccessor() = default;
    KelImageAccessor(KelImage* image, u32 flags) { Attach(image, flags); }

    // The image is not owned. The window becomes the whole image, and every cache is dropped.
    void Attach(KelImage* image, u32 flags);
    // Reads address the image itself; writes address it shifted by the window origin, so that
    // accessor pixel (x, y) is written to image pixel (x - window x, y - window y). Width and height,
    // and so the edge mapping, are the window's.
    void SetWindow(int x, int y, int w, int h) { window_ = IntRect(x, y, w, h); }
    const IntRect& GetWindow() const { return window_; }
    KelImage* GetImage() const { return image_; }
    // Kept for the owner, not interpreted.
    u32 GetFlags() const { return flags_; }

    int GetWidth() const override { return window_.w; }
    int GetHeight() const override { return window_.h; }
    void Release(GfxFilter* consumer) override;
    u8** GetLines(const IntRect& rect, GfxFilter* consumer) override;
    u8* GetWriteLine(int x, int y, int w) override;
    void FlushWrite() override;
    void ReadRun(int x, int y, int n, void* out) override;
    void WriteRun(int x, int y, int n, const void* data) override;

private:
    KelImage* image_ = nullptr;
    u32 flags_ = 0;
    IntRect window_{0, 0, 0, 0};
    bool directLineOut_ = false;
    DynList<SourceScanLines> sourceLines_;

    // Whether image rows can be handed out as the accessor's own lines.
    bool RowsAreLines() const;
    // A run known to lie inside the image.
    void ReadImageRun(int x, int y, int n, u8* out) const;
    void WriteImageRun(int x, int y, int n, const u8* data);
};
