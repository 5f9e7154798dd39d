// KelImage: the one raster image type. A header over pixel rows that either owns its block
// or is a view on memory that belongs to someone else (another image, a segment, a codec buffer).
#pragma once

#include "image/drawmode.h"
#include "image/pixelformats.h"
#include "image/rect.h"
#include "image/types.h"

class KelImage {
public:
    u32 width = 0;
    u32 height = 0;
    i32 stride = 0;       // may be negative: rows stored bottom-up
    u8* pixels = nullptr; // row 0, the top row
    u32 format = PF_RGB32;
    u8* buffer = nullptr; // owned block, or null when attached or empty

    // Largest image Create accepts; beyond it sizes stop fitting the 32-bit fields and row arithmetic.
    static constexpr u64 kMaxPixels = u64(1) << 30;

    KelImage() = default;
    explicit KelImage(u32 format_) : format(format_) {}
    KelImage(u32 w, u32 h, u32 format_, i32 stride_ = 0);
    KelImage(const KelImage& other, bool deep);
    KelImage(u8* foreign, u32 w, u32 h, u32 format_, i32 stride_ = 0);
    virtual ~KelImage();

    // An implicit copy would free the same block twice; copies are explicit (CopyFrom, AttachTo).
    KelImage(const KelImage&) = delete;
    KelImage& operator=(const KelImage&) = delete;

    // Row size rounded up: whole bytes below 8 bits per pixel, else a multiple of 4 bytes.
    // Returns 0 when the row would not fit a stride.
    static i64 DefaultStride(u32 w, u32 format);
    u32 BytesPerLine() const;
    u32 BitsPerPixel() const { return PixelFormatInfo(format).bitsPerPixel; }
    bool HasPixels() const { return pixels != nullptr && width && height; }
    u8* Row(i32 y) const { return pixels + i64(y) * stride; }

    // Allocation and attachment ------------------------------------------------------------
    bool Create(u32 w, u32 h, u32 format_, i32 stride_ = 0);
    bool CreateSameFormat(u32 w, u32 h, i32 stride_ = 0) { return Create(w, h, format, stride_); }
    void Attach(u8* foreign, u32 w, u32 h, u32 format_, i32 stride_ = 0);
    void AttachSubImage(const KelImage& src, i32 x, i32 y, u32 w, u32 h);
    void AttachTo(const KelImage& src);
    bool CopyPixels(const u8* src, u32 w, u32 h, u32 format_, i32 srcStride, i32 dstStride);
    bool MakeOwnCopy(i32 newStride = 0);
    bool CopyFrom(const KelImage& src);
    // Frees an owned block and leaves the image empty, keeping its format.
    void Free();

    // Raw and colour pixel access; only bit 0x100 (wrap) of the mode matters here ------------
    void ClampCoords(i32& x, i32& y, DrawMode mode) const;
    bool WrapCoords(i32& x, i32& y, DrawMode mode) const;
    u32 GetPixel(i32 x, i32 y, DrawMode mode = 0) const;
    void SetPixel(i32 x, i32 y, u32 value, DrawMode mode = 0);
    u64 GetPixel64(i32 x, i32 y, DrawMode mode = 0) const;
    void SetPixel64(i32 x, i32 y, u64 value, DrawMode mode = 0);
    u32 GetPixelARGB(i32 x, i32 y, DrawMode mode = 0) const;
    void SetPixelARGB(i32 x, i32 y, u32 argb);

    // Drawing --------------------------------------------------------------------------------
    void DrawPixel(i32 x, i32 y, u32 argb, DrawMode mode);
    void DrawPixelNative(i32 x, i32 y, u32 raw, DrawMode mode);
    void DrawLine(i32 x0, i32 y0, i32 x1, i32 y1, u32 argb, DrawMode mode);
    void DrawEllipse(float cx, float cy, float rx, float ry, u32 argb, DrawMode mode);
    void DrawCircle(float cx, float cy, float r, u32 argb, DrawMode mode);
    void FillRect(i32 x, i32 y, u32 w, u32 h, u32 argb, DrawMode mode);
    void Fill(u32 argb, DrawMode mode = 0);
    void DrawHLine(i32 x0, i32 x1, i32 y, u32 argb, DrawMode mode);
    void DrawVLine(i32 x, i32 y0, i32 y1, u32 argb, DrawMode mode);

    // Blits and scaling ----------------------------------------------------------------------
    void BlitRect(const IntRect& src, KelImage& dst, i32 dx, i32 dy, DrawMode mode) const;
    void Blit(KelImage& dst, i32 dx, i32 dy, DrawMode mode) const;
    void ResampleBlitRect(const FloatRect& src, KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh,
                          DrawMode mode) const;
    void ResampleBlit(KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh, DrawMode mode) const;
    void StretchBlitRect(const FloatRect& src, KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh,
                         DrawMode mode) const;
    void StretchBlit(KelImage& dst, i32 dx, i32 dy, u32 dw, u32 dh, DrawMode mode) const;
    static void ScaleImageInto(const KelImage& src, KelImage& dst);

    // Whole-image transforms -----------------------------------------------------------------
    bool Convert(u32 w, u32 h, u32 format_, i32 stride_, DrawMode mode);
    bool ConvertFormat(u32 format_, i32 stride_ = 0) { return Convert(width, height, format_, stride_, 0); }
    bool Scale(u32 w, u32 h, DrawMode mode) { return Convert(w, h, format, 0, mode); }
    void Orient(u32 quarterTurns, bool mirror);

    // Sampling -------------------------------------------------------------------------------
    // Kernel weight (1.0 = 16384) at a 16.16 fixed-point distance.
    static i32 ResampleKernelWeight(i32 d, DrawMode mode);
    // Positions are 16.16 fixed point held in 64 bits, so images wider than 32767 pixels work.
    u32 SampleKernel(i64 x, i64 y, DrawMode mode) const;
    // Area-weighted mean of a rectangle given in 1/1024 pixel.
    u32 SampleArea(u32 x, u32 y, u32 w, u32 h) const;

private:
    // Byte size of the owned block; the block may hold more than height * |stride| when the
    // image was turned into a view of a part of its own pixels.
    u64 bufferSize = 0;

    bool OwnsAddress(const u8* p) const { return buffer && p >= buffer && p < buffer + bufferSize; }
    void TakeOver(KelImage& other);
    void MakeEmpty(u32 format_);
};
