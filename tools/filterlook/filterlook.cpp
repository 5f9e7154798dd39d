// Runs one filter of the catalogue over a picture file and writes the result as PNG, so that a filter
// can be looked at on a real photograph: filterlook <filter> <input> <output.png> [name=value ...]
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/catalogue.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

// Offers the loaded picture as input 0 and null for any other index. The accessor is not owned and
// must outlive the host.
class ImageHost : public GfxFilterHost {
public:
    ImageHost(const char* description, ImageAccessor* input) : GfxFilterHost(description), input_(input) {}
    ImageAccessor* GetInput(int i) override { return i == 0 ? input_ : nullptr; }

private:
    ImageAccessor* input_;
};

void PrintUsage(const char* program) {
    std::fprintf(stderr, "usage: %s <filter> <input> <output.png> [name=value ...]\n", program);
    std::fprintf(stderr, "<filter> is a record name or id (any case); the catalogue holds:\n");
    // Each record is parsed again just to list its id and name. The ids are printed in hex, a form
    // FindFilters accepts back.
    for (const CatalogueFilter& row : FilterCatalogue()) {
        const FilterDescription d(row.record);
        std::fprintf(stderr, "  0x%X %s\n", unsigned(d.id), d.name.Text());
    }
}

// The rows whose id is the number or whose record name is the text, ignoring case.
std::vector<const CatalogueFilter*> FindFilters(const char* text) {
    char* end = nullptr;
    // Base 0 lets the prefix decide: 0x1F and 31 are the same id, and a leading 0 means octal.
    const long id = std::strtol(text, &end, 0);
    // The whole argument must be a number. For "3D" parsing stops at the D, so it is compared as a
    // name only.
    const bool isNumber = end != text && *end == 0;
    std::vector<const CatalogueFilter*> found;
    for (const CatalogueFilter& row : FilterCatalogue()) {
        const FilterDescription d(row.record);
        // One test for both matches, so a row that fits by id and by name is still listed once.
        if ((isNumber && d.id == id) || strcasecmp(d.name.Text(), text) == 0) found.push_back(&row);
    }
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        PrintUsage(argv[0]);
        return 2;
    }
    const std::vector<const CatalogueFilter*> found = FindFilters(argv[1]);
    // Names may repeat in the catalogue, so anything but exactly one match ends the run. Both
    // messages take the same single argument.
    if (found.size() != 1) {
        std::fprintf(
            stderr, found.empty() ? "unknown filter \"%s\"\n" : "\"%s\" names several filters; give the id\n",
            argv[1]);
        PrintUsage(argv[0]);
        return 2;
    }
    const CatalogueFilter* entry = found[0];
    const FilterDescription description(entry->record);
    RegisterAllCodecs();
    std::unique_ptr<KelImage> input(LoadKelImageFromFile(argv[2], nullptr, PF_ARGB32));
    if (!input) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[2], GetLastCodecMessage().Text());
        return 1;
    }
    KelImageAccessor in(input.get(), 0);
    ImageHost host(entry->record, &in);
    // Settings go into the host's parameters before the factory is called with that host.
    // "amount=5" splits at the first '=' into "amount" and "5"; an argument without '=' is
    // skipped.
    for (int i = 4; i < argc; i++) {
        const char* eq = std::strchr(argv[i], '=');
        if (!eq) continue;
        const String name(argv[i], u32(eq - argv[i]));
        host.params->SetValueByName(name.Text(), eq + 1);
    }
    std::unique_ptr<GfxFilter> filter(entry->factory(&host));
    KelImage output(input->width, input->height, PF_ARGB32);
    KelImageAccessor out(&output, 0);
    // The time covers Run, ProcessLines and Finish, but not loading, creating the filter or
    // saving.
    const auto start = std::chrono::steady_clock::now();
    filter->Run(IntRect(0, 0, i32(input->width), i32(input->height)), i32(input->width), i32(input->height));
    filter->ProcessLines(&out);
    filter->Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s on %ux%u: %.3f s\n", description.name.Text(), input->width, input->height, seconds);
    // Filters may leave alpha at 0 ("not shown"); the file shows the colours.
    for (u32 y = 0; y < output.height; y++) {
        // The output is PF_ARGB32, so the OR fills the alpha byte of each pixel and keeps its
        // colour.
        u32* row = reinterpret_cast<u32*>(output.Row(i32(y)));
        for (u32 x = 0; x < output.width; x++) row[x] |= 0xFF000000u;
    }
    ImageInfo info;
    // The codec is always PNG, whatever extension the output name has.
    if (!SaveKelImage(FindCodecByExtension("png"), output, info, argv[3], nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[3], GetLastCodecMessage().Text());
        return 1;
    }
    return 0;
}
