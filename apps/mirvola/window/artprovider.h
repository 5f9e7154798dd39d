// The table of built-in pictures: the toolbar's pictures in slots 0 to 5, the frame icon in slot 6,
// the brush cursor in slot 9 and the eraser cursor in slot 10; slots 7 and 8 hold none.
#pragma once

#include <array>
#include <memory>

class wxBitmap;
class wxCursor;
class wxImage;

class ArtProvider {
public:
    static constexpr int kSlots = 11;
    static constexpr int kBrushCursor = 9;
    static constexpr int kEraserCursor = 10;
    static constexpr int kFirstToolPicture = 0;
    static constexpr int kToolPictures = 6;
    static constexpr int kFrameIcon = 6;

    // Makes the pictures; a slot that should hold one and does not is fatal, naming the slot.
    ArtProvider();
    ~ArtProvider();
    ArtProvider(const ArtProvider&) = delete;
    ArtProvider& operator=(const ArtProvider&) = delete;

    // Null for a slot without picture, and a cursor only for the cursor slots. Images and cursors are
    // made on first request and kept.
    const wxBitmap* GetPicture(int slot) const;
    const wxImage* GetImage(int slot);
    const wxCursor* GetCursor(int slot);

    static bool SlotHasPicture(int slot);

private:
    std::array<std::unique_ptr<wxBitmap>, kSlots> pictures_;
    std::array<std::unique_ptr<wxImage>, kSlots> images_;
    std::array<std::unique_ptr<wxCursor>, kSlots> cursors_;
};
