/*
 * Checks the built-in interface pictures from their raw records up to a frame on screen. The tests
 * first decode the records, then turn them into tool bitmaps at 16, 32 and 64 pixels, and finally
 * draw them on a contact sheet and in a frame with toolbar, icon and status bar. The
 * pixel-counting helpers use limits that grow with the picture's area, so one rule serves every
 * size. Bitmaps are made through a real toolbar, which needs a parent window, so a frame is
 * created first.
 */
#include "imagecodec/builtinimage.h"
#include "wholewindowgrab.h"
#include "window/artpictures.h"
#include "window/artprovider.h"
#include "window/statusbar.h"
#include "window/toolbar.h"
#include "windowharness.h"

#include <wx/dcmemory.h>
#include <wx/icon.h>
#include <wx/settings.h>

#include <vector>

namespace {

using InterfacePicturesTest = WindowTest;

// The tool pictures as the toolbar makes them at a size.
std::vector<wxImage> ToolPictures(wxWindow* parent, int size) {
    // The toolbar exists only because MakeToolBitmap takes one. It can be destroyed before
    // returning, since each picture has become a wxImage with its own pixels. Entry i of the
    // result belongs to slot kFirstToolPicture + i.
    auto* bar = new nyToolBar(parent, size);
    bar->SetToolBitmapSize(wxSize(size, size));
    std::vector<wxImage> pictures;
    for (int i = 0; i < ArtProvider::kToolPictures; ++i)
        pictures.push_back(
            MakeToolBitmap(ArtPictureRecord(ArtProvider::kFirstToolPicture + i), *bar).ConvertToImage());
    bar->Destroy();
    return pictures;
}

// Counts by wxImage's default alpha threshold, so a soft edge pixel counts as opaque or not, never
// in part. An image with neither alpha nor mask counts in full.
int Opaque(const wxImage& image) {
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) n += !image.IsTransparent(x, y);
    return n;
}

// Counts pixels that differ in transparency, or whose red and blue differences add up to more than
// 60: 40 + 25 counts, 30 + 30 does not. Green is ignored. The loop follows the size of a, so b
// must be at least as large.
int Differences(const wxImage& a, const wxImage& b) {
    int n = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            n += a.IsTransparent(x, y) != b.IsTransparent(x, y) ||
                 std::abs(a.GetRed(x, y) - b.GetRed(x, y)) + std::abs(a.GetBlue(x, y) - b.GetBlue(x, y)) > 60;
    return n;
}

TEST_F(InterfacePicturesTest, EveryRecordIsOneWholePngOfItsSize) {
    struct Slot {
        int slot, size;
    };
    for (const Slot s : {Slot{0, 64}, Slot{1, 64}, Slot{2, 64}, Slot{3, 64}, Slot{4, 64}, Slot{5, 64},
                         Slot{ArtProvider::kFrameIcon, 32}, Slot{9, 16}, Slot{10, 16}}) {
        const u8* record = ArtPictureRecord(s.slot);
        ASSERT_NE(record, nullptr) << s.slot;
        // The encoded picture must end exactly where its record does, which rules out both a
        // cut-off picture and stray bytes after it.
        EXPECT_EQ(EncodedImageEnd(BuiltinRecordData(record), BuiltinRecordLength(record)),
                  BuiltinRecordLength(record))
            << s.slot;
        const wxImage image = ImageFromRecord(record);
        ASSERT_TRUE(image.IsOk()) << s.slot;
        EXPECT_EQ(image.GetSize(), wxSize(s.size, s.size)) << s.slot;
        EXPECT_TRUE(image.HasAlpha()) << s.slot;
        // Clear round the edges, solid inside.
        EXPECT_EQ(image.GetAlpha(s.size - 1, s.size - 1), 0) << s.slot;
        EXPECT_GT(Opaque(image), s.size * s.size / 5) << s.slot;
    }
    for (int slot : {7, 8, 11, -1}) EXPECT_EQ(ArtPictureRecord(slot), nullptr) << slot;
    EXPECT_FALSE(ImageFromRecord(nullptr).IsOk());
    // A record whose bytes are no picture is not an image.
    const u8 junk[] = {4, 0, 0, 0, 'j', 'u', 'n', 'k'};
    EXPECT_FALSE(ImageFromRecord(junk).IsOk());
    ArtProvider art;
    EXPECT_EQ(art.GetImage(ArtProvider::kFrameIcon)->GetSize(), wxSize(32, 32));
    EXPECT_EQ(art.GetCursor(ArtProvider::kFrameIcon), nullptr) << "only the cursor slots make cursors";
}

TEST_F(InterfacePicturesTest, ToolPicturesStayDistinctAndSolidDownToSixteenPixels) {
    wxFrame* frame = MakeFrame(wxSize(200, 100));
    for (int size : {16, 32, 64}) {
        const std::vector<wxImage> pictures = ToolPictures(frame, size);
        for (size_t i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i].GetSize(), wxSize(size, size));
            EXPECT_GT(Opaque(pictures[i]), size * size / 5) << i << " at " << size;
            // Each pair is compared once. The limit is a tenth of the area in whole numbers: more
            // than 25 differing pixels at size 16, 102 at 32 and 409 at 64.
            for (size_t j = 0; j < i; ++j)
                EXPECT_GT(Differences(pictures[i], pictures[j]), size * size / 10)
                    << i << " and " << j << " look alike at " << size;
        }
        // Redo is Undo turned round.
        const wxImage mirrored = pictures[2].Mirror(true);
        // Scaling need not be perfectly symmetric, so a few pixels may differ: fewer than 5 at
        // size 16, 20 at 32 and 81 at 64.
        EXPECT_LT(Differences(mirrored, pictures[3]), size * size / 50) << size;
    }
}

TEST_F(InterfacePicturesTest, ContactSheetAndAFrameWithItsToolbar) {
    wxFrame* host = MakeFrame(wxSize(200, 100));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const int cell = 72;
    wxBitmap sheet(cell * 6, cell * 4, 24);
    {
        // The DC lives in its own block so that the sheet is deselected from it before
        // ConvertToImage reads the pixels.
        wxMemoryDC dc(sheet);
        dc.SetBackground(wxBrush(face));
        dc.Clear();
        int row = 0;
        for (int size : {16, 32, 64}) {
            auto* bar = new nyToolBar(host, size);
            bar->SetToolBitmapSize(wxSize(size, size));
            for (int i = 0; i < ArtProvider::kToolPictures; ++i)
                dc.DrawBitmap(MakeToolBitmap(ArtPictureRecord(i), *bar), cell * i + (cell - size) / 2,
                              cell * row + (cell - size) / 2, true);
            bar->Destroy();
            ++row;
        }
        ArtProvider art;
        // The fourth row is centred by hand: (72 - 32) / 2 = 20 for the icon and (72 - 16) / 2 =
        // 28 for the cursors.
        dc.DrawBitmap(*art.GetPicture(ArtProvider::kFrameIcon), 20, cell * 3 + 20, true);
        dc.DrawBitmap(*art.GetPicture(ArtProvider::kBrushCursor), cell + 28, cell * 3 + 28, true);
        dc.DrawBitmap(*art.GetPicture(ArtProvider::kEraserCursor), 2 * cell + 28, cell * 3 + 28, true);
    }
    const wxImage contact = sheet.ConvertToImage();
    SaveScreenshot(contact.Scale(contact.GetWidth() * 2, contact.GetHeight() * 2, wxIMAGE_QUALITY_NEAREST),
                   "interface_pictures");
    // The cells hold pictures, not the bare background.
    EXPECT_NE(PixelAt(contact, cell / 2, cell / 2), face);
    EXPECT_NE(PixelAt(contact, cell * 5 + cell / 2, cell * 2 + cell / 2), face);

    // The frame as the program shows it: icon, toolbar of 32 with labels, status bar with a gauge.
    // The pointer away from the toolbar: over a tool the frame would show the tool's (empty) help text in
    // the status bar instead.
    input.MouseMove(wxPoint(1500, 1100));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Mirelle", wxPoint(60, 60), wxSize(640, 360));
    ArtProvider art;
    wxIcon icon;
    icon.CopyFromBitmap(*art.GetPicture(ArtProvider::kFrameIcon));
    frame->SetIcon(icon);
    ShowFrameToolBar(frame, 32);
    auto* status = new StatusBar(frame);
    frame->SetStatusBar(status);
    frame->SendSizeEvent();
    status->SetStatusText("Ready", 0);
    status->SetGaugeFraction(0.62);
    frame->Show();
    Settle(200);
    const wxImage shot = GrabWholeWindow(frame);
    SaveScreenshot(shot, "frame_toolbar_32");
    // The status text is written beside the gauge.
    Settle(200);
    // Only field 0 is searched for dark pixels, so the gauge cannot pass for text.
    wxRect textField;
    ASSERT_TRUE(status->GetFieldRect(0, textField));
    const wxImage bar = GrabWholeWindow(status).GetSubImage(textField);
    int dark = 0;
    for (int y = 0; y < bar.GetHeight(); ++y)
        for (int x = 0; x < bar.GetWidth(); ++x) dark += bar.GetRed(x, y) < 100;
    EXPECT_GT(dark, 20);
    ShowFrameToolBar(frame, 64);
    Settle(200);
    SaveScreenshot(GrabWholeWindow(frame), "frame_toolbar_64");
    ShowFrameToolBar(frame, 16);
    Settle(200);
    SaveScreenshot(GrabWholeWindow(frame), "frame_toolbar_16");
    EXPECT_TRUE(frame->GetIcon().IsOk());
    frame->Destroy();
    // A destroyed frame is deleted later from the event loop, so the loop runs once more before
    // the test ends.
    Settle(50);
}

} // namespace
