// The table of built-in pictures the window takes its cursors from. Slot 9 is the brush cursor,
// slot 10 the eraser cursor; the other slots hold no picture in this program.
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

    // Makes the pictures; a slot that should hold one and does not is fatal, naming the slot.
    ArtProvider();
    ~ArtProvider();
    ArtProvider(const ArtProvider&) = delete;
    ArtProvider& operator=(const ArtProvider&) = delete;

    // Null for a slot without picture. Images and cursors are made on first request and kept.
    const wxBitmap* GetPicture(int slot) const;
    const wxImage* GetImage(int slot);
    const wxCursor* GetCursor(int slot);

    static bool SlotHasPicture(int slot);

private:
    std::array<std::unique_ptr<wxBitmap>, kSlots> pictures_;
    std::array<std::unique_ptr<wxImage>, kSlots> images_;
    std::array<std::unique_ptr<wxCursor>, kSlots> cursors_;
};
