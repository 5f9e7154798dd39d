// Prints what the view costs on every pan and paint: the navigator's view of a 12-megapixel picture
// rendered into a 1200 x 800 canvas at several scales, and the conversion of that view into a
// bitmap (which needs a display; without one it is left out).
#include "../benchutil.h"
#include "image/kelimage.h"
#include "window/imagedraw.h"
#include "window/navigatormodel.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/init.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

class BenchNavigator : public KelImageNavigator {
public:
    bool IsRendering() const override { return false; }
    void EndRenderJob(void*) override {}
    void Sleep(int) override {}
    void* CreateRenderJob() override { return nullptr; }
    bool IsJobBusy(void*) const override { return false; }
};

void Randomise(KelImage& image) {
    std::mt19937 random(7);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = image.Row(i32(y));
        for (u32 x = 0; x < image.BytesPerLine(); ++x) row[x] = u8(random());
    }
}

} // namespace

int main(int argc, char** argv) {
    KelImage photo(4000, 3000, DisplayPixelFormat);
    Randomise(photo);
    BenchNavigator nav;
    nav.SetNavigatorSize(200, 150);
    nav.SetViewSize(1200, 800);
    nav.SetImage(&photo);
    std::printf("navigator view, 4000 x 3000 into 1200 x 800 (one render per pan step)\n");
    for (double scale : {0.1, 0.25, 0.5, 1.0, 1.5, 3.0}) {
        nav.SetScale(scale);
        // Each update renders the view again, as a pan step or a paint after a change does.
        const double seconds = bench::BestSeconds([&] { nav.Update(true); }, 20, 0.3);
        std::printf("  scale %5.2f: %7.3f ms\n", scale, seconds * 1e3);
    }

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) {
        std::printf("ImageToBitmap: no display, not measured\n");
        return 0;
    }
    const KelImage& view = nav.ViewBuffer();
    const double seconds =
        bench::BestSeconds([&] { std::unique_ptr<wxBitmap> bitmap(ImageToBitmap(view)); }, 10, 0.3);
    std::printf("ImageToBitmap of the 1200 x 800 view: %7.2f ms (%.0f Mpx/s)\n", seconds * 1e3,
                bench::MegapixelsPerSecond(1200.0 * 800.0, seconds));
    wxEntryCleanup();
    return 0;
}
