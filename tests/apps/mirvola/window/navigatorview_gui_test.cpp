/*
 * Checks that the pixels of the navigator's view and overlay reach the screen unchanged through
 * DrawImageToDC. The model renders into its own buffers, two child windows paint those buffers,
 * and the test grabs the windows and compares every pixel. The windows hold references, so after a
 * change of scale a Refresh and a Settle are enough to show the new pixels.
 */
#include "image/kelimage.h"
#include "window/imagedraw.h"
#include "window/navigatormodel.h"
#include "windowharness.h"

#include <wx/dcclient.h>
#include <wx/window.h>

namespace {

// The render job hooks return constants, so the buffers can be painted as soon as a setter
// returns. No callback redraws a window; the test calls Refresh itself.
class ScreenNavigator : public KelImageNavigator {
public:
    bool IsRendering() const override { return false; }
    void EndRenderJob(void*) override {}
    void Sleep(int) override {}
    void* CreateRenderJob() override { return nullptr; }
    bool IsJobBusy(void*) const override { return false; }
};

// Paints one image (not owned) through DrawImageToDC, as the canvas and the navigator will.
class ImageWindow : public wxWindow {
public:
    ImageWindow(wxWindow* parent, const wxPoint& at, const KelImage& image)
        : wxWindow(parent, wxID_ANY, at, wxSize(int(image.width), int(image.height))), image_(image) {
        // Keeps the toolkit from erasing the background before the paint handler runs; the image
        // covers the whole window.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            // The bounding box of the damaged parts may take in undamaged pixels, which are then
            // painted again with the same image.
            const wxRect r = GetUpdateRegion().GetBox();
            DrawImageToDC(image_, dc, IntRect(r.x, r.y, r.width, r.height));
        });
    }

private:
    const KelImage& image_;
};

// A picture with a gradient and a diagonal, so that a shift or a swap of channels shows.
void Paint(KelImage& image) {
    for (u32 y = 0; y < image.height; ++y)
        for (u32 x = 0; x < image.width; ++x) {
            // Red grows to the right and green downwards, while blue jumps on diagonal stripes, so
            // each channel has a pattern of its own.
            const u32 r = x * 255 / image.width, g = y * 255 / image.height, b = (x + y) % 40 < 3 ? 255 : 60;
            image.SetPixelARGB(i32(x), i32(y), 0xFF000000u | r << 16 | g << 8 | b);
        }
}

// A failed ASSERT leaves only this helper; the calling test goes on with its next check.
void ExpectScreenShows(const wxImage& shown, const KelImage& image) {
    ASSERT_EQ(shown.GetSize(), wxSize(int(image.width), int(image.height)));
    for (int y = 0; y < shown.GetHeight(); ++y)
        for (int x = 0; x < shown.GetWidth(); ++x) {
            const u32 argb = image.GetPixelARGB(x, y);
            ASSERT_EQ(WindowTest::PixelAt(shown, x, y),
                      wxColour((argb >> 16) & 255, (argb >> 8) & 255, argb & 255))
                << x << "," << y;
        }
}

using NavigatorViewTest = WindowTest;

TEST_F(NavigatorViewTest, ViewAndThumbnailReachTheScreenPixelForPixel) {
    KelImage picture(600, 300, DisplayPixelFormat);
    Paint(picture);
    ScreenNavigator nav;
    nav.SetNavigatorSize(150, 100);
    nav.SetViewSize(400, 300);
    nav.SetImage(&picture);
    nav.SetCentre(0.3, 0.5);
    wxFrame* frame = MakeFrame(wxSize(580, 320), "navigator");
    auto* view = new ImageWindow(frame, wxPoint(10, 10), nav.ViewBuffer());
    auto* thumbnail = new ImageWindow(frame, wxPoint(420, 10), nav.Overlay());
    Settle(100);
    const wxImage shownView = Grab(view);
    const wxImage shownThumbnail = Grab(thumbnail);
    SaveScreenshot(Grab(frame), "navigator_view_and_thumbnail");
    ExpectScreenShows(shownView, nav.ViewBuffer());
    ExpectScreenShows(shownThumbnail, nav.Overlay());
    // 600 x 300 at scale 1 in 400 x 300: the centre asked for is clamped so that the view starts at
    // the picture's left edge.
    EXPECT_EQ(nav.ViewBuffer().GetPixelARGB(0, 150), picture.GetPixelARGB(0, 150));
    EXPECT_EQ(nav.ViewBuffer().GetPixelARGB(399, 0), picture.GetPixelARGB(399, 0));
    // Zoomed out, the picture sits on the checkerboard.
    nav.SetScale(0.5);
    view->Refresh();
    thumbnail->Refresh();
    Settle(100);
    ExpectScreenShows(Grab(view), nav.ViewBuffer());
    const wxImage zoomed = Grab(view);
    SaveScreenshot(Grab(frame), "navigator_zoomed_out");
    // The picture is now 300 x 150 and starts at (50, 75), so (0, 0) and (8, 0) lie outside it in
    // neighbouring squares.
    EXPECT_EQ(PixelAt(zoomed, 0, 0), wxColour(0xB8, 0xB8, 0xB8));
    EXPECT_EQ(PixelAt(zoomed, 8, 0), wxColour(0xF0, 0xF0, 0xF0));
}

} // namespace
