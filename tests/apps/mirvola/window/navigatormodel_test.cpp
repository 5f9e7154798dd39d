/*
 * Tests the navigator's model without a window: sizes, scale, centre, coordinate conversions,
 * drags and scrolling, and the pixels it draws into its view, thumbnail and overlay images. A
 * subclass answers the render job hooks with constants, so a test can read finished pixels as soon
 * as a setter returns. The tests give the model its sizes and a source, change scale or centre,
 * and compare the result with numbers worked out by hand or with CheckerAt. Images are handed over
 * by address and declared before the navigator, so they outlive it.
 */
#include "window/navigatormodel.h"

#include "image/pixelformats.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The model with synchronous rendering, counting what it shows.
class TestNavigator : public KelImageNavigator {
public:
    // No job is ever reported as running or busy and CreateRenderJob hands out null, so there is
    // nothing to wait for and Sleep can return at once.
    bool IsRendering() const override { return false; }
    void EndRenderJob(void*) override {}
    void Sleep(int) override {}
    void* CreateRenderJob() override { return nullptr; }
    bool IsJobBusy(void*) const override { return false; }
    void ShowThumbnail(const KelImage& image) override {
        ++thumbnailsShown;
        // Only the address is kept: the tests ask which of the model's buffers was shown, not what
        // it held at that moment.
        shown = &image;
    }
    void ViewImageChanged(const KelImage&) override { ++viewsChanged; }
    int thumbnailsShown = 0, viewsChanged = 0;
    const KelImage* shown = nullptr;
};

// Random opaque colours in the display format, so that misplaced pixels show.
void Randomise(KelImage& image, unsigned seed) {
    // The seed is fixed, so each run gets the same picture and a failing pixel can be found again.
    std::mt19937 random(seed);
    for (u32 y = 0; y < image.height; ++y)
        for (u32 x = 0; x < image.width; ++x)
            image.SetPixelARGB(i32(x), i32(y), 0xFF000000u | (random() & 0xFFFFFF));
}

// The checkerboard colour of a pixel, written out plainly.
u32 CheckerAt(u32 x, u32 y, u32 height, bool darken) {
    // Squares are 8 pixels wide and high. (0, 0) and (8, 8) have equal parities and are dark; (8,
    // 0) is light.
    const u32 base = ((x >> 3) & 1) == ((y >> 3) & 1) ? 0xB8B8B8u : 0xF0F0F0u;
    // The division drops the remainder, and the same amount comes off each channel: row 48 of 96
    // loses 24 levels. For y below height it is at most 47, so no channel borrows from its
    // neighbour.
    return darken ? base - (y * 48 / height) * 0x010101u : base;
}

// Alpha is masked off, so that formats with and without it can be compared with the same
// three-channel values.
u32 Rgb(const KelImage& image, i32 x, i32 y) {
    return image.GetPixelARGB(x, y) & 0xFFFFFF;
}

// The smaller of the two ratios decides. 4000 x 3000 in 200 x 100 shrinks by 30 to 133 x 100, and
// (200 - 133) / 2 puts it at 33. A source that already fits keeps its size, and a zero width on
// either side gives an empty rectangle.
TEST(NavigatorModel, ThumbnailFitsTheNavigatorWithoutEnlarging) {
    const struct {
        u32 sw, sh, nw, nh;
        IntRect thumb;
    } cases[] = {
        {4000, 3000, 200, 100, {33, 0, 133, 100}}, {100, 50, 200, 100, {50, 25, 100, 50}},
        {3000, 4000, 100, 200, {0, 33, 100, 133}}, {400, 100, 200, 100, {0, 25, 200, 50}},
        {200, 100, 200, 100, {0, 0, 200, 100}},    {0, 100, 200, 100, {0, 0, 0, 0}},
        {100, 50, 0, 100, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        TestNavigator nav;
        nav.SetNavigatorSize(c.nw, c.nh);
        nav.SetSourceSize(c.sw, c.sh);
        EXPECT_EQ(nav.thumb, c.thumb) << c.sw << "x" << c.sh << " in " << c.nw << "x" << c.nh;
    }
}

TEST(NavigatorModel, CentreStaysWhereTheViewIsFilledAndSmallImagesAreCentred) {
    KelImage image(1000, 100, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetViewSize(400, 300);
    nav.SetImage(&image);
    // The view shows 400 of 1000 columns, a fraction of 0.4, so the centre must stay 0.2 away from
    // both ends: 0.0 becomes 0.2 and 1.0 becomes 0.8.
    const std::pair<double, double> cases[] = {{0.0, 0.2}, {0.1, 0.2}, {0.5, 0.5}, {0.7, 0.7}, {1.0, 0.8}};
    for (const auto& [asked, got] : cases) {
        nav.SetCentre(asked, 0.0);
        EXPECT_DOUBLE_EQ(nav.centreX, got) << asked;
        EXPECT_DOUBLE_EQ(nav.centreY, 0.5) << "100 rows fit the 300-row view";
    }
    // The first call sets x and leaves y, the second the reverse; x must still be 0.3 after it.
    nav.SetCentre(0.3, -1);
    nav.SetCentre(-1, 0.1);
    EXPECT_DOUBLE_EQ(nav.centreX, 0.3) << "-1 keeps the axis";
    // At scale 0.25 the 1000 pixels take 250 of 400: centred whatever is asked.
    nav.SetScale(0.25);
    EXPECT_DOUBLE_EQ(nav.centreX, 0.5);
    nav.SetCentre(0.9, 0.9);
    EXPECT_DOUBLE_EQ(nav.centreX, 0.5);
}

TEST(NavigatorModel, ScaleIsLimited) {
    TestNavigator nav;
    const std::pair<double, double> cases[] = {
        {1e-7, 1e-5}, {1e-5, 1e-5}, {2.0, 2.0}, {1e5, 1e5}, {1e7, 1e5}};
    // Values beyond the limits are replaced by the nearest limit, not refused.
    for (const auto& [asked, got] : cases) {
        nav.SetScale(asked);
        EXPECT_DOUBLE_EQ(nav.GetScale(), got);
    }
    nav.SetScaleOne();
    EXPECT_DOUBLE_EQ(nav.GetScale(), 1.0);
}

TEST(NavigatorModel, ConversionsRoundTripBetweenEverySpace) {
    KelImage image(800, 600, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetNavigatorSize(160, 160);
    nav.SetViewSize(300, 200);
    nav.SetImage(&image);
    nav.SetScale(1.5);
    nav.SetCentre(0.3, 0.6);
    // Off the centre and different in x and y, so that swapped or mirrored axes would show.
    const NavPoint p{0.37, 0.81};
    for (int from = 0; from <= 4; ++from)
        for (int to = 0; to <= 4; ++to) {
            // Each of the 25 pairs is tried: fractions to the first space, on to the second, and
            // below straight back to fractions.
            const NavPoint q = nav.ConvertPoint(nav.ConvertPoint(p, NAV_FRACTIONS, from), from, to);
            const NavPoint back = nav.ConvertPoint(q, to, NAV_FRACTIONS);
            EXPECT_NEAR(back.x, p.x, 1e-9) << from << "->" << to;
            EXPECT_NEAR(back.y, p.y, 1e-9) << from << "->" << to;
        }
    // Known values: the centre lies at the view's middle; image pixels are source pixels here.
    EXPECT_EQ(nav.GetCentre(NAV_VIEW), (NavPoint{150, 100}));
    EXPECT_EQ(nav.ConvertPoint({400, 300}, NAV_IMAGE, NAV_FRACTIONS), (NavPoint{0.5, 0.5}));
    const NavPoint view = nav.ConvertPoint({0.5, 0.5}, NAV_FRACTIONS, NAV_VIEW);
    // Distance from the centre, times scale, times image size, plus half the view: 0.2 * 1.5 * 800
    // + 150 = 390. In y it is -0.1 * 1.5 * 600 + 100 = 10.
    EXPECT_NEAR(view.x, (0.5 - 0.3) * 1.5 * 800 + 150, 1e-9);
    EXPECT_NEAR(view.y, (0.5 - 0.6) * 1.5 * 600 + 100, 1e-9);
    // 800 x 600 in 160 x 160: thumb (0, 20, 160, 120).
    EXPECT_EQ(nav.ConvertPoint({0.5, 0.5}, NAV_FRACTIONS, NAV_NAVIGATOR), (NavPoint{80, 80}));
}

TEST(NavigatorModel, ZeroSizesGiveMinusOneAndAnEmptyVisibleRect) {
    KelImage image(80, 60, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetImage(&image); // no view size yet
    EXPECT_EQ(nav.ConvertPoint({3, 4}, NAV_IMAGE, NAV_VIEW), (NavPoint{-1, -1}));
    // Even a conversion from a space to itself gives -1 without a view size; it is not passed
    // through unchanged.
    EXPECT_EQ(nav.ConvertPoint({3, 4}, NAV_IMAGE, NAV_IMAGE), (NavPoint{-1, -1}));
    const NavRect r = nav.GetVisibleRect(NAV_IMAGE);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
    // One zero side is enough to leave the view empty, and EnsureVisible then reports no movement.
    nav.SetViewSize(0, 50);
    EXPECT_EQ(nav.ViewBuffer().width, 0u);
    EXPECT_EQ(nav.EnsureVisible(3, 4, NAV_IMAGE).x, 0);
}

TEST(NavigatorModel, VisibleRectIsTheViewInsideTheImage) {
    KelImage image(1000, 500, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetViewSize(400, 300);
    nav.SetImage(&image);
    // In x, 0.2 is just half of 400 / 1000, so the view begins at column 0. In y the least allowed
    // centre is 150 / 500 = 0.3.
    nav.SetCentre(0.2, 0.0);
    NavRect r = nav.GetVisibleRect(NAV_IMAGE);
    EXPECT_NEAR(r.x, 0, 1e-9);
    EXPECT_NEAR(r.y, 0, 1e-9) << "the centre was clamped to 0.3";
    EXPECT_NEAR(r.w, 400, 1e-9);
    EXPECT_NEAR(r.h, 300, 1e-9);
    // At scale 0.5 the 500 rows of the picture fit the view and are centred; its width does not.
    nav.SetScale(0.5);
    // The view now covers 800 of the 1000 columns, so the old centre of 0.2 is pushed up to 0.4.
    EXPECT_DOUBLE_EQ(nav.centreX, 0.4);
    r = nav.GetVisibleRect(NAV_IMAGE);
    EXPECT_NEAR(r.x, 0, 1e-9);
    EXPECT_NEAR(r.w, 800, 1e-9);
    EXPECT_NEAR(r.h, 500, 1e-9);
    // In view pixels the picture is 500 * 0.5 = 250 rows high, which leaves 25 above and below.
    EXPECT_EQ(RoundNavRect(nav.GetVisibleRect(NAV_VIEW)), IntRect(0, 25, 400, 250));
}

TEST(NavigatorModel, ViewOfAKnownImageIsItsPixelsOnACheckerboard) {
    KelImage image(50, 40, DisplayPixelFormat);
    Randomise(image, 1);
    TestNavigator nav;
    nav.SetViewSize(120, 100);
    nav.SetImage(&image);
    EXPECT_GE(nav.viewsChanged, 1);
    // The same reference is read again after each SetScale, so the test relies on the buffer
    // staying one object while its pixels are redrawn.
    const KelImage& view = nav.ViewBuffer();
    ASSERT_EQ(view.width, 120u);
    ASSERT_EQ(view.height, 100u);
    // Centred: the image starts at (60 - 25, 50 - 20).
    for (i32 y = 0; y < 100; ++y)
        for (i32 x = 0; x < 120; ++x) {
            const bool inside = x >= 35 && x < 85 && y >= 30 && y < 70;
            const u32 want = inside ? Rgb(image, x - 35, y - 30) : CheckerAt(u32(x), u32(y), 100, false);
            ASSERT_EQ(Rgb(view, x, y), want) << x << "," << y;
        }
    // At scale 2 each image pixel covers 2 x 2 view pixels: 100 x 80, centred from (10, 10).
    nav.SetScale(2.0);
    for (i32 y = 0; y < 100; ++y)
        for (i32 x = 0; x < 120; ++x) {
            const bool inside = x >= 10 && x < 110 && y >= 10 && y < 90;
            const u32 want =
                inside ? Rgb(image, (x - 10) / 2, (y - 10) / 2) : CheckerAt(u32(x), u32(y), 100, false);
            ASSERT_EQ(Rgb(view, x, y), want) << x << "," << y;
        }
    // Larger than the view at scale 3 (150 x 120 in 120 x 100): the middle part fills the view. The
    // middle pixel of each 3 x 3 block is checked, clear of the sampler's rounding at block edges.
    nav.SetScale(3.0);
    for (i32 y = 0; y < 100; ++y)
        for (i32 x = 0; x < 120; ++x)
            if ((x + 15) % 3 == 1 && (y + 10) % 3 == 1) {
                // The overhang is (150 - 120) / 2 = 15 columns and 10 rows. View column 1 is
                // column 16 of the enlarged picture, the middle of the block for image column 5.
                ASSERT_EQ(Rgb(view, x, y), Rgb(image, (x + 15) / 3, (y + 10) / 3)) << x << "," << y;
            }
}

TEST(NavigatorModel, ThumbnailShowsTheImageAndAFrameAroundTheVisiblePart) {
    KelImage image(100, 50, DisplayPixelFormat);
    Randomise(image, 2);
    TestNavigator nav;
    nav.SetNavigatorSize(200, 100);
    nav.SetViewSize(40, 20);
    nav.SetImage(&image);
    // The frame must appear in the overlay alone: this loop expects bare picture pixels where the
    // overlay has its lines.
    const KelImage& thumbnail = nav.Thumbnail();
    for (i32 y = 0; y < 100; ++y)
        for (i32 x = 0; x < 200; ++x) {
            const bool inside = x >= 50 && x < 150 && y >= 25 && y < 75;
            const u32 want = inside ? Rgb(image, x - 50, y - 25) : CheckerAt(u32(x), u32(y), 100, false);
            ASSERT_EQ(Rgb(thumbnail, x, y), want) << x << "," << y;
        }
    ASSERT_EQ(nav.shown, &nav.Overlay());
    // The visible 40 x 20 in the middle: thumb pixels (80, 40, 40, 20).
    const KelImage& overlay = nav.Overlay();
    // The black line runs one pixel outside the visible part and the white one on its edge, so
    // (79, 39) and (120, 60) are black corners and (80, 40) and (119, 59) white ones.
    EXPECT_EQ(Rgb(overlay, 79, 39), 0x000000u);
    EXPECT_EQ(Rgb(overlay, 120, 60), 0x000000u);
    EXPECT_EQ(Rgb(overlay, 80, 40), 0xFFFFFFu);
    EXPECT_EQ(Rgb(overlay, 119, 59), 0xFFFFFFu);
    // The thumbnail starts at (50, 25), so (81, 41) shows image pixel (31, 16).
    EXPECT_EQ(Rgb(overlay, 81, 41), Rgb(image, 31, 16)) << "the frame is an outline";
    EXPECT_EQ(Rgb(overlay, 121, 61), Rgb(image, 71, 36));
}

TEST(NavigatorModel, TinyViewFrameIsStillFivePixelsInsideSeven) {
    KelImage image(4000, 2000, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetNavigatorSize(200, 100);
    nav.SetViewSize(20, 20); // 1 x 1 thumbnail pixels
    nav.SetImage(&image);
    // The picture shrinks by 20, so a 20 x 20 view is a single thumbnail pixel; the frame keeps a
    // least size and starts at that pixel.
    const IntRect f = RoundNavRect(nav.GetVisibleRect(NAV_NAVIGATOR));
    EXPECT_EQ(f.w, 1);
    const KelImage& overlay = nav.Overlay();
    for (i32 i = 0; i < 5; ++i) {
        EXPECT_EQ(Rgb(overlay, f.x + i, f.y), 0xFFFFFFu) << i;
        EXPECT_EQ(Rgb(overlay, f.x, f.y + i), 0xFFFFFFu) << i;
    }
    EXPECT_EQ(Rgb(overlay, f.x + 4, f.y + 4), 0xFFFFFFu);
    // The black square reaches one pixel beyond the white one, from f.x - 1 to f.x + 5, which
    // makes seven.
    EXPECT_EQ(Rgb(overlay, f.x - 1, f.y - 1), 0x000000u);
    EXPECT_EQ(Rgb(overlay, f.x + 5, f.y + 5), 0x000000u);
    EXPECT_EQ(Rgb(overlay, f.x + 2, f.y + 2), 0x000000u) << "the source is black inside";
}

TEST(NavigatorModel, CheckerboardSquaresAndDarkeningOnThirtyTwoBits) {
    KelImage rgb(40, 30, PF_BGR24);
    KelImage argb(40, 96, PF_RGB32);
    FillCheckerAll(rgb);
    FillCheckerAll(argb);
    EXPECT_EQ(Rgb(rgb, 0, 0), 0xB8B8B8u);
    EXPECT_EQ(Rgb(rgb, 8, 0), 0xF0F0F0u);
    EXPECT_EQ(Rgb(rgb, 8, 8), 0xB8B8B8u);
    EXPECT_EQ(Rgb(rgb, 7, 8), 0xF0F0F0u);
    for (u32 y = 0; y < 96; ++y)
        for (u32 x = 0; x < 40; ++x)
            ASSERT_EQ(Rgb(argb, i32(x), i32(y)), CheckerAt(x, y, 96, true)) << x << "," << y;
    // 95 * 48 / 96 drops to 47, the strongest darkening. Row 95 lies in the odd square row 11, so
    // column 0 is light; row 87 lies in row 10 and is dark.
    EXPECT_EQ(Rgb(argb, 0, 95), 0xF0F0F0u - 47 * 0x010101u);
    EXPECT_EQ(Rgb(argb, 0, 87), 0xB8B8B8u - 43 * 0x010101u);
    // Around a rectangle only: the inside keeps its pixels.
    KelImage marked(30, 30, PF_BGR24);
    marked.Fill(0x123456);
    FillCheckerAround(marked, IntRect(5, 6, 10, 12));
    for (i32 y = 0; y < 30; ++y)
        for (i32 x = 0; x < 30; ++x) {
            const bool inside = x >= 5 && x < 15 && y >= 6 && y < 18;
            ASSERT_EQ(Rgb(marked, x, y), inside ? 0x123456u : CheckerAt(u32(x), u32(y), 30, false))
                << x << "," << y;
        }
    // Other formats are left alone.
    KelImage gray(16, 16, PF_GRAY8);
    gray.Fill(0xFF404040);
    FillCheckerAll(gray);
    // (8, 0) would be in a light square, so the unchanged 0x40 shows that nothing was drawn.
    EXPECT_EQ(gray.GetPixel(8, 0), 0x40u);
}

TEST(NavigatorModel, DragBesideTheFrameJumpsInsideItMovesByTheOffset) {
    KelImage image(1000, 1000, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetNavigatorSize(100, 100); // thumb (0, 0, 100, 100)
    nav.SetViewSize(200, 200);      // the frame covers 20 x 20 thumb pixels
    nav.SetImage(&image);
    // Inside the frame (40..59), pressed and released without motion: nothing changes.
    nav.BeginDrag(45, 45);
    // The grab point is 5 pixels off the centre at 50; a jump to the pointer would give 0.45.
    nav.DragTo(45, 45);
    nav.EndDrag();
    EXPECT_DOUBLE_EQ(nav.centreX, 0.5);
    EXPECT_DOUBLE_EQ(nav.centreY, 0.5);
    // Grabbed inside and moved by 10, 5: the centre moves by 0.1, 0.05.
    nav.BeginDrag(45, 45);
    // The thumb is 100 pixels wide for the whole image, so 10 pixels are a fraction of 0.1.
    nav.DragTo(55, 50);
    EXPECT_NEAR(nav.centreX, 0.6, 1e-12);
    EXPECT_NEAR(nav.centreY, 0.55, 1e-12);
    nav.EndDrag();
    nav.DragTo(0, 0);
    EXPECT_NEAR(nav.centreX, 0.6, 1e-12) << "no drag after the end";
    // A press beside the frame centres the view there at once (clamped to the image).
    nav.BeginDrag(80, 30);
    EXPECT_NEAR(nav.centreX, 0.8, 1e-12);
    EXPECT_NEAR(nav.centreY, 0.3, 1e-12);
    nav.DragTo(99, 99);
    // 99 pixels ask for 0.99, but half the view is 100 of 1000, so the centre stops at 0.9.
    EXPECT_NEAR(nav.centreX, 0.9, 1e-12);
    EXPECT_NEAR(nav.centreY, 0.9, 1e-12);
    nav.EndDrag();
}

TEST(NavigatorModel, EnsureVisibleScrollsByTheViewPixelsItMoved) {
    KelImage image(1000, 1000, DisplayPixelFormat);
    TestNavigator nav;
    nav.SetViewSize(200, 200);
    nav.SetImage(&image); // visible 400..600
    nav.SetScrollMargin(20, 20, NAV_IMAGE);
    // The margin is given in image pixels and kept as a fraction of the image: 20 / 1000.
    EXPECT_NEAR(nav.marginX, 0.02, 1e-12);
    // Row 420 is exactly the top edge shrunk by the margin, 400 + 20, and still counts as visible.
    const IntPoint none = nav.EnsureVisible(500, 420, NAV_IMAGE);
    EXPECT_EQ(none.x, 0);
    EXPECT_EQ(none.y, 0);
    EXPECT_DOUBLE_EQ(nav.centreX, 0.5);
    // 30 pixels right of the shrunk edge at 580: the view moves 30 pixels right.
    const IntPoint moved = nav.EnsureVisible(610, 500, NAV_IMAGE);
    EXPECT_EQ(moved.x, 30);
    EXPECT_EQ(moved.y, 0);
    EXPECT_NEAR(nav.centreX, 0.53, 1e-9);
    // Near the image's edge the clamp limits the move.
    const IntPoint edge = nav.EnsureVisible(500, 1000, NAV_IMAGE);
    // Row 1000 lies 420 below the shrunk edge at 580, but the centre can go only from 0.5 to 0.9,
    // which is 400 pixels.
    EXPECT_EQ(edge.y, 400);
    EXPECT_NEAR(nav.centreY, 0.9, 1e-9);
    // Margins never exceed a quarter of the visible part.
    nav.SetScrollMargin(500, 500, NAV_IMAGE);
    // The view shows 0.2 of the image, and a quarter of that is 0.05.
    EXPECT_NEAR(nav.marginX, 0.05, 1e-12);
}

TEST(NavigatorModel, ClearingTheSourceLeavesOnlyTheCheckerboard) {
    KelImage image(30, 30, DisplayPixelFormat);
    image.Fill(0xFF00FF00);
    TestNavigator nav;
    nav.SetNavigatorSize(50, 50);
    nav.SetViewSize(60, 60);
    nav.SetImage(&image);
    EXPECT_EQ(Rgb(nav.ViewBuffer(), 30, 30), 0x00FF00u);
    nav.ClearSource();
    EXPECT_EQ(nav.Source(), nullptr);
    EXPECT_EQ(Rgb(nav.ViewBuffer(), 30, 30), CheckerAt(30, 30, 60, false));
    EXPECT_EQ(Rgb(nav.Thumbnail(), 25, 25), CheckerAt(25, 25, 50, false));
    // Without a source there is no visible part to frame, so the plain thumbnail is shown instead
    // of the overlay.
    EXPECT_EQ(nav.shown, &nav.Thumbnail());
}

} // namespace
