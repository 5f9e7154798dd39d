#include "window/imagedraw.h"

#include "image/kelimage.h"
#include "image/pixelformats.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/rawbmp.h>
#include <wx/window.h>

#include <cstring>

namespace {

// Shares the clipped part of an image between its copy and its conversion.
KelImage& Scratch() {
    static KelImage scratch;
    return scratch;
}

} // namespace

wxBitmap* ImageToBitmap(const KelImage& image) {
    // 24 bits, not 32: a bitmap without alpha is opaque on every platform, where a 32-bit one whose
    // alpha bytes are 0 would be invisible. Its rows are red, green, blue bytes, as format 19's.
    // The toolkit asserts on a bitmap without pixels rather than failing it.
    if (image.width == 0 || image.height == 0 || image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF)
        return nullptr;
    auto* bitmap = new wxBitmap(int(image.width), int(image.height), 24);
    if (!bitmap->IsOk()) {
        delete bitmap;
        return nullptr;
    }
    const u32 format = image.format;
    if (!image.HasPixels() || (format != PF_BGR24 && format != PF_RGB32 && format != PF_ARGB32))
        return bitmap;
    wxNativePixelData data(*bitmap);
    if (!data) return bitmap;
    wxNativePixelData::Iterator rows(data);
    const u32 w = image.width;
    for (u32 y = 0; y < image.height; ++y) {
        wxNativePixelData::Iterator row = rows;
        u8* out = &row.Red();
        const u8* in = image.Row(i32(y));
        if (format == PF_BGR24) {
            std::memcpy(out, in, size_t(w) * 3);
        } else {
            // 0x??RRGGBB values: bytes blue, green, red, unused.
            for (u32 x = 0; x < w; ++x, in += 4, out += 3) {
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        rows.OffsetY(data, 1);
    }
    return bitmap;
}

void DrawImageToDC(const KelImage& image, wxDC& dc, const IntRect& r) {
    if (image.width == 0 || image.height == 0) return;
    const IntRect clip = IntRect::Intersection(r, IntRect(0, 0, i32(image.width), i32(image.height)));
    if (clip.w <= 0 || clip.h <= 0) return;
    const KelImage* chosen = &image;
    wxPoint at(0, 0);
    KelImage& scratch = Scratch();
    if ((u64(image.width) * image.height) / (u64(clip.w) * u64(clip.h)) > 2) {
        scratch.AttachSubImage(image, clip.x, clip.y, u32(clip.w), u32(clip.h));
        chosen = &scratch;
        at = wxPoint(clip.x, clip.y);
    }
    wxBitmap* bitmap = ImageToBitmap(*chosen);
    if (bitmap) {
        wxMemoryDC memory(*bitmap);
        dc.Blit(at, bitmap->GetSize(), &memory, wxPoint(0, 0), wxCOPY, false);
        memory.SelectObject(wxNullBitmap);
        delete bitmap;
    }
    scratch.Free();
}

wxSize GetTextExtent(const wxWindow* window, const wxString& text) {
    return window->GetTextExtent(text);
}
