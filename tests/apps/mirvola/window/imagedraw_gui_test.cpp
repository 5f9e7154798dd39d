/*
 * Checks how images become toolkit bitmaps and how they are drawn to a device context. Images with
 * known or seeded random bytes are converted or drawn, turned back into a wxImage and compared
 * pixel by pixel with the image's own accessor. The drawing tests use a red target larger than the
 * image, so untouched pixels can be told from drawn ones. Two short tests cover the busy cursor
 * and text measuring.
 */
#include "image/kelimage.h"
#include "window/imagedraw.h"
#include "windowharness.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/utils.h>

#include <memory>
#include <random>

namespace {

// Fills whole rows as raw bytes, so in 32-bit formats the fourth byte is random too. The standard
// fixes the output of mt19937, so a seed gives the same image on each run and platform.
void Randomise(KelImage& image, unsigned seed) {
    std::mt19937 random(seed);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = image.Row(i32(y));
        for (u32 x = 0; x < image.BytesPerLine(); ++x) row[x] = u8(random());
    }
}

// The colour a pixel must show, read plainly through the pixel accessor.
wxColour Expected(const KelImage& image, int x, int y) {
    // Drops the top byte: 0xFF102030 gives (16, 32, 48). Alpha therefore plays no part in the
    // comparisons.
    const u32 argb = image.GetPixelARGB(x, y);
    return wxColour((argb >> 16) & 255, (argb >> 8) & 255, argb & 255);
}

wxColour At(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

using ImageDrawTest = WindowTest;

TEST_F(ImageDrawTest, KnownPixelsKeepTheirColoursAndAreOpaque) {
    KelImage rgb(2, 1, PF_BGR24);
    // The expected colour is (10, 20, 30), so byte 0 of a pixel is read as red, byte 1 as green
    // and byte 2 as blue. The second pixel is left unset and only its presence matters, for the
    // size check.
    rgb.Row(0)[0] = 10;
    rgb.Row(0)[1] = 20;
    rgb.Row(0)[2] = 30;
    KelImage argb(1, 1, PF_ARGB32);
    argb.SetPixel(0, 0, 0xFF102030);
    KelImage xrgb(1, 1, PF_RGB32);
    // The top byte is zero on purpose: this format must come out opaque whatever that byte holds.
    xrgb.SetPixel(0, 0, 0x00102030);
    for (const auto& [image, colour] : {std::pair<KelImage*, wxColour>{&rgb, wxColour(10, 20, 30)},
                                        {&argb, wxColour(16, 32, 48)},
                                        {&xrgb, wxColour(16, 32, 48)}}) {
        // The caller owns the returned bitmap.
        std::unique_ptr<wxBitmap> bitmap(ImageToBitmap(*image));
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetSize(), wxSize(int(image->width), int(image->height)));
        const wxImage back = bitmap->ConvertToImage();
        EXPECT_EQ(At(back, 0, 0), colour) << image->format;
        EXPECT_TRUE(!back.HasAlpha() || back.GetAlpha(0, 0) == 255) << "a pixel must not be transparent";
    }
}

TEST_F(ImageDrawTest, ConversionMatchesThePlainPixelReadOnRandomImagesAndEdgeSizes) {
    // Widths such as 1, 7 and 17 make 24-bit rows of 3, 21 and 51 bytes, none a multiple of 4, so
    // a mistake over row padding shifts the colours and shows.
    const wxSize sizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 5}, {17, 13}, {64, 3}, {255, 2}};
    unsigned seed = 1;
    for (u32 format : {PF_BGR24, PF_RGB32, PF_ARGB32})
        for (const wxSize& size : sizes) {
            KelImage image(u32(size.x), u32(size.y), format);
            Randomise(image, seed++);
            std::unique_ptr<wxBitmap> bitmap(ImageToBitmap(image));
            ASSERT_TRUE(bitmap);
            const wxImage back = bitmap->ConvertToImage();
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    ASSERT_EQ(At(back, x, y), Expected(image, x, y))
                        << format << " " << size.x << "x" << size.y << " at " << x << "," << y;
        }
}

TEST_F(ImageDrawTest, EmptyImageGivesNoBitmap) {
    KelImage empty(PF_BGR24);
    EXPECT_EQ(ImageToBitmap(empty), nullptr);
}

// A 100 x 100 random image drawn onto a red 120 x 120 bitmap through a rectangle.
wxImage DrawThrough(const KelImage& image, const IntRect& r) {
    wxBitmap target(120, 120, 24);
    {
        // The context lives in its own block because the bitmap has to be deselected from it
        // before its pixels are read back.
        wxMemoryDC dc(target);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        DrawImageToDC(image, dc, r);
    }
    return target.ConvertToImage();
}

TEST_F(ImageDrawTest, SmallRectanglesDrawOnlyTheirPartLargeOnesTheWholeImage) {
    KelImage image(100, 100, PF_BGR24);
    Randomise(image, 9);
    // 10000 / 400 = 25 > 2: only the 20 x 20 part, at (10, 10).
    wxImage drawn = DrawThrough(image, IntRect(10, 10, 20, 20));
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            const bool inside = x >= 10 && x < 30 && y >= 10 && y < 30;
            ASSERT_EQ(At(drawn, x, y), inside ? Expected(image, x, y) : *wxRED) << x << "," << y;
        }
    // 10000 / 6400 = 1: the whole image at (0, 0).
    drawn = DrawThrough(image, IntRect(0, 0, 80, 80));
    // Pixels outside the asked rectangle, such as (90, 90), must be drawn as well in this case.
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(At(drawn, x, y), x < 100 && y < 100 ? Expected(image, x, y) : *wxRED) << x << "," << y;
    // Clipped to the image: (90, 90, 50, 50) is the 10 x 10 corner.
    drawn = DrawThrough(image, IntRect(90, 90, 50, 50));
    EXPECT_EQ(At(drawn, 95, 95), Expected(image, 95, 95));
    // One column left of the clipped corner. The clipped area is 100 pixels, 10000 / 100 = 100, so
    // only that part is drawn.
    EXPECT_EQ(At(drawn, 89, 95), *wxRED);
    // Wholly outside, or an empty image: nothing.
    for (const IntRect& r : {IntRect(100, 0, 10, 10), IntRect(-20, -20, 10, 10), IntRect(5, 5, 0, 7)}) {
        drawn = DrawThrough(image, r);
        EXPECT_EQ(At(drawn, 0, 0), *wxRED);
        EXPECT_EQ(At(drawn, 50, 50), *wxRED);
    }
    drawn = DrawThrough(KelImage(PF_BGR24), IntRect(0, 0, 50, 50));
    EXPECT_EQ(At(drawn, 0, 0), *wxRED);
}

TEST_F(ImageDrawTest, RenderingCursorShowsBusyWhileItLives) {
    EXPECT_FALSE(wxIsBusy());
    {
        wxRenderingCursor busy;
        EXPECT_TRUE(wxIsBusy());
    }
    EXPECT_FALSE(wxIsBusy());
}

TEST_F(ImageDrawTest, TextExtentGrowsWithTheText) {
    wxFrame* frame = MakeFrame(wxSize(100, 50));
    const wxSize one = GetTextExtent(frame, "#");
    const wxSize nine = GetTextExtent(frame, "####.####");
    EXPECT_GT(one.x, 0);
    EXPECT_GT(one.y, 0);
    // The text has eight hashes and a dot. Asking for more than seven widths leaves room for
    // rounding and a narrow dot.
    EXPECT_GT(nine.x, 7 * one.x);
    EXPECT_EQ(nine.y, one.y);
}

} // namespace
