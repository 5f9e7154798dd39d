/*
 * Lends a piece of a plain image to toolkit drawing by way of a temporary bitmap. The part is
 * clipped to the image, copied into the bitmap, painted by the callback and written back row by
 * row through a view attached to the same pixels.
 */
#include "window/canvasoverlay.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "window/imagedraw.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>

#include <cstring>
#include <memory>

bool DrawOnImagePart(KelImage& image, const IntRect& part, const std::function<void(wxDC&)>& draw) {
    if (image.format != PF_BGR24 || !image.HasPixels()) return false;
    const IntRect clip = IntRect::Intersection(part, IntRect(0, 0, i32(image.width), i32(image.height)));
    if (clip.w <= 0 || clip.h <= 0) return false;
    KelImage view;
    view.AttachSubImage(image, clip.x, clip.y, u32(clip.w), u32(clip.h));
    std::unique_ptr<wxBitmap> bitmap(ImageToBitmap(view));
    if (!bitmap) return false;
    {
        wxMemoryDC dc(*bitmap);
        // Shifts the origin so that the callback can use image coordinates: with a part starting
        // at x = 40, a point drawn at 45 lands in bitmap column 5.
        dc.SetDeviceOrigin(-clip.x, -clip.y);
        dc.SetClippingRegion(clip.x, clip.y, clip.w, clip.h);
        if (draw) draw(dc);
        // The bitmap has to leave the device context before its raw pixels are accessed.
        dc.SelectObject(wxNullBitmap);
    }
    wxNativePixelData data(*bitmap);
    if (!data) return false;
    // The bitmap's rows are red, green, blue bytes, as format 19's.
    wxNativePixelData::Iterator rows(data);
    for (i32 y = 0; y < clip.h; ++y) {
        // The copy goes one row at a time because bitmap and image may pad their rows differently.
        wxNativePixelData::Iterator row = rows;
        std::memcpy(view.Row(y), &row.Red(), size_t(clip.w) * 3);
        rows.OffsetY(data, 1);
    }
    return true;
}
