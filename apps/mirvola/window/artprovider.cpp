/*
 * Holds the program's pictures as bitmaps and derives images and cursors from them on demand. The
 * constructor fills the bitmaps and then checks that the expected slots are present. GetCursor
 * builds on GetImage, which builds on GetPicture, and the results stay owned by the provider, so
 * callers must not delete them or use them after it is gone.
 */
#include "window/artprovider.h"

#include "image/messages.h"
#include "window/artpictures.h"

#include <wx/bitmap.h>
#include <wx/cursor.h>
#include <wx/image.h>

bool ArtProvider::SlotHasPicture(int slot) {
    // Must agree with the slots ArtPictureRecord fills, or the constructor stops with a fatal
    // error.
    return (slot >= kFirstToolPicture && slot <= kFrameIcon) || slot == kBrushCursor || slot == kEraserCursor;
}

ArtProvider::ArtProvider() {
    for (int i = 0; i < kSlots; ++i)
        if (const u8* record = ArtPictureRecord(i)) {
            const wxImage image = ImageFromRecord(record);
            // A picture that fails to decode leaves the slot null, so the loop below reports it
            // just like a missing record.
            if (image.IsOk()) pictures_[i] = std::make_unique<wxBitmap>(image);
        }
    for (int i = 0; i < kSlots; ++i)
        if (SlotHasPicture(i) && !pictures_[i]) FatalError("built-in picture %d is missing", i);
}

// Defined here because the header only declares the picture types, and unique_ptr needs them
// complete to delete them.
ArtProvider::~ArtProvider() = default;

const wxBitmap* ArtProvider::GetPicture(int slot) const {
    return slot >= 0 && slot < kSlots ? pictures_[slot].get() : nullptr;
}

const wxImage* ArtProvider::GetImage(int slot) {
    const wxBitmap* picture = GetPicture(slot);
    if (!picture) return nullptr;
    // The index is in range here, as GetPicture gives null for any other slot.
    if (!images_[slot]) images_[slot] = std::make_unique<wxImage>(picture->ConvertToImage());
    return images_[slot].get();
}

const wxCursor* ArtProvider::GetCursor(int slot) {
    if (slot != kBrushCursor && slot != kEraserCursor) return nullptr;
    if (!cursors_[slot]) {
        const wxImage* image = GetImage(slot);
        if (!image) return nullptr;
        // The hot spot, the top left pixel, is set on a copy so that the kept image from GetImage
        // stays without cursor options.
        wxImage withSpot = *image;
        withSpot.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, 0);
        withSpot.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, 0);
        cursors_[slot] = std::make_unique<wxCursor>(withSpot);
    }
    return cursors_[slot].get();
}
