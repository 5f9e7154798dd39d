/*
 * Runs the gallery program on a generated picture and checks the sheet it saves, pixel by pixel
 * where the result is known. The expected geometry comes from SheetLayout and the filter count
 * from registering the filters in the test itself, so neither is written down as a number. A
 * second test goes through bad arguments and expects a distinct exit status and no file left
 * behind.
 */
#include "engine/filters/filterregistry.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"
#include "sheetlayout.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include "../../support/tempdir.h"

namespace {

// Counted by a plain function without context, hence the global. It is not reset, so registering
// with Count a second time would double it.
int gListed = 0;
void Count(FilterFactory, const char*, const char*) {
    gListed++;
}

// Answers the exit status, or -1 if the program was ended by a signal. All its output is
// discarded.
int RunGallery(const std::string& args) {
    const int raw = std::system((std::string(FILTERGALLERY_PATH) + " " + args + " >/dev/null 2>&1").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Reads one pixel as a 32-bit word, so the image must be PF_ARGB32. The const is cast away only to
// call Row; nothing is written.
u32 At(const KelImage& img, int x, int y) {
    return reinterpret_cast<const u32*>(const_cast<KelImage&>(img).Row(y))[x];
}

// A small photo-like picture: smooth colour ramps.
std::unique_ptr<KelImage> Ramp(u32 w, u32 h) {
    auto img = std::make_unique<KelImage>(w, h, PF_ARGB32);
    for (u32 y = 0; y < h; y++) {
        u32* row = reinterpret_cast<u32*>(img->Row(i32(y)));
        // Opaque, with red rising to the right, green rising downwards and blue fixed at 0x60.
        // Dividing by w keeps red below 255: in a picture 90 wide the last column has 89 * 255 /
        // 90 = 252.
        for (u32 x = 0; x < w; x++) row[x] = 0xFF000000u | (x * 255 / w) << 16 | (y * 255 / h) << 8 | 0x60;
    }
    return img;
}

TEST(FilterGallery, EveryFilterGetsItsTileAndItsName) {
    // Comes first because the PNG codec is looked up by extension below.
    RegisterAllCodecs();
    TempDir dir;
    const std::unique_ptr<KelImage> photo = Ramp(90, 60);
    ImageInfo info;
    ASSERT_TRUE(SaveKelImage(FindCodecByExtension("png"), *photo, info, dir.Path("in.png").c_str(), nullptr));
    // A tile 60 wide makes the 90 x 60 picture 60 x 40, the size used for the layout below.
    ASSERT_EQ(RunGallery(dir.Path("in.png") + " " + dir.Path("sheet.png") + " --tile 60 --columns 5"), 0);
    std::unique_ptr<KelImage> sheet(LoadKelImageFromFile(dir.Path("sheet.png").c_str(), nullptr, PF_ARGB32));
    ASSERT_TRUE(sheet);
    RegisterBuiltinFilters(Count);
    ASSERT_GT(gListed, 0);
    const SheetLayout layout(gListed, 5, 60, 40);
    ASSERT_EQ(int(sheet->width), layout.Width());
    ASSERT_EQ(int(sheet->height), layout.Height());
    // The first filter is the picture itself, scaled to the tile.
    KelImage tile(60, 40, PF_ARGB32);
    // Scaled by the image library's own function, so the tile can be compared exactly, without
    // tolerance.
    KelImage::ScaleImageInto(*photo, tile);
    const IntRect first = layout.Tile(0);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 60; x++) ASSERT_EQ(At(*sheet, first.x + x, first.y + y), At(tile, x, y));
    // Every name band holds ink, and the sheet's background is left around the tiles.
    for (int i = 0; i < gListed; i++) {
        const IntRect band = layout.Label(i);
        // Counts dark pixels, those whose lowest byte is under 128; more than ten are taken as a
        // name.
        int ink = 0;
        for (int y = band.y; y < band.y + band.h; y++)
            for (int x = band.x; x < band.x + band.w; x++) ink += (At(*sheet, x, y) & 0xFF) < 0x80;
        EXPECT_GT(ink, 10) << "no name under tile " << i;
    }
    // Two points near opposite corners, both in the margin, must have the same colour.
    EXPECT_EQ(At(*sheet, 2, 2), At(*sheet, int(sheet->width) - 3, int(sheet->height) - 3));
}

TEST(FilterGallery, RefusesWhatItCannotUse) {
    TempDir dir;
    // Status 1 means a file could not be used, 2 that the command line itself was wrong: too few
    // arguments, a tile of 3 or an option without its value.
    EXPECT_EQ(RunGallery(dir.Path("missing.jpg") + " " + dir.Path("out.png")), 1);
    EXPECT_EQ(RunGallery("only-one-argument"), 2);
    EXPECT_EQ(RunGallery("a.png b.png --tile 3"), 2);
    EXPECT_EQ(RunGallery("a.png b.png --columns"), 2);
    EXPECT_EQ(RunGallery("a.png b.png --font " + dir.Path("nofont.ttf")), 1);
    EXPECT_TRUE(dir.Names().empty());
}

} // namespace
