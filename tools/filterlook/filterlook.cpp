// Runs one filter of the catalogue over a picture file and writes the result as PNG, so that a filter
// can be looked at on a real photograph: filterlook <filter> <input> <output.png> [name=value ...]
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/filters/canvas.h"
#include "gfxlib/filters/crystallize.h"
#include "gfxlib/filters/gather.h"
#include "gfxlib/filters/none.h"
#include "gfxlib/filters/pixelplot.h"
#include "gfxlib/filters/usergather.h"
#include "gfxlib/filters/userpixelplot.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct Entry {
    const char* name;
    const char* description;
    FilterFactory factory;
};

const Entry kFilters[] = {
    {"original", Mer_None::FilterDescriptionText, Mer_None::Factory},
    {"gather", FilterGather::FilterDescriptionText, FilterGather::Factory},
    {"pixelplot", FilterPixelPlot::FilterDescriptionText, FilterPixelPlot::Factory},
    {"crystallize", FilterPixelCrystalize::FilterDescriptionText, FilterPixelCrystalize::Factory},
    {"canvas", Mer_Canvas::FilterDescriptionText, Mer_Canvas::Factory},
    {"aquarel", FilterUserGather::FilterDescriptionText, FilterUserGather::Factory},
    {"embroidery", FilterUserPixelPlot::FilterDescriptionText, FilterUserPixelPlot::Factory},
};

class ImageHost : public GfxFilterHost {
public:
    ImageHost(const char* description, ImageAccessor* input) : GfxFilterHost(description), input_(input) {}
    ImageAccessor* GetInput(int i) override { return i == 0 ? input_ : nullptr; }

private:
    ImageAccessor* input_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <filter> <input> <output.png> [name=value ...]\nfilters:", argv[0]);
        for (const Entry& e : kFilters) std::fprintf(stderr, " %s", e.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const Entry* entry = nullptr;
    for (const Entry& e : kFilters)
        if (std::strcmp(e.name, argv[1]) == 0) entry = &e;
    if (!entry) {
        std::fprintf(stderr, "unknown filter \"%s\"\n", argv[1]);
        return 2;
    }
    RegisterAllCodecs();
    std::unique_ptr<KelImage> input(LoadKelImageFromFile(argv[2], nullptr, PF_ARGB32));
    if (!input) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], GetLastCodecMessage().Text());
        return 1;
    }
    KelImageAccessor in(input.get(), 0);
    ImageHost host(entry->description, &in);
    for (int i = 4; i < argc; i++) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq) continue;
        const String name(argv[i], u32(eq - argv[i]));
        host.params->SetValueByName(name.Text(), eq + 1);
    }
    std::unique_ptr<GfxFilter> filter(entry->factory(&host));
    KelImage output(input->width, input->height, PF_ARGB32);
    KelImageAccessor out(&output, 0);
    const auto start = std::chrono::steady_clock::now();
    filter->Run(IntRect(0, 0, i32(input->width), i32(input->height)), i32(input->width), i32(input->height));
    filter->ProcessLines(&out);
    filter->Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s on %ux%u: %.3f s\n", entry->name, input->width, input->height, seconds);
    // Filters may leave alpha at 0 ("not shown"); the file shows the colours.
    for (u32 y = 0; y < output.height; y++) {
        u32* row = reinterpret_cast<u32*>(output.Row(i32(y)));
        for (u32 x = 0; x < output.width; x++) row[x] |= 0xFF000000u;
    }
    ImageInfo info;
    if (!SaveKelImage(FindCodecByExtension("png"), output, info, argv[3], nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[3], GetLastCodecMessage().Text());
        return 1;
    }
    return 0;
}
