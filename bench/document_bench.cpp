// The document engine on a 12-megapixel photo, through its RPC functions as the front end calls
// them: open, a full-size filter run, fill all, stroke segments within one line, undo and save, with
// the time and the page faults of each step and the peak resident memory of the whole sequence. The
// open is set beside the decode alone (the same file into a fresh image).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "benchutil.h"
#include "engine/filters/filtercatalog.h"
#include "engine/functions/engine.h"
#include "gfxlib/accessor.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcfunction.h"

namespace {

// A plain per-line filter, so the figures show the engine's own cost around a run.
class InvertFilter : public GfxFilter {
public:
    void GetLine(int x, int y, int w, ImageAccessor* out) override {
        const u32* in = reinterpret_cast<const u32*>(GetInput(0)->GetLinePtr(x, y, w, this));
        u32* line = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
        for (int i = 0; i < w; i++) line[i] = in[i] ^ 0x00FFFFFFu;
        out->FlushWrite();
    }
};

const char kInvertRecord[] = "\x01id\x02"
                             "0x1017\x01name\x02Negative\x01params\x02int Amount; min=0; max=10; def=0";

void BenchFilters(FilterRegistrationCallback add) {
    add(CreateFilter<InvertFilter>, kInvertRecord, "Negative");
}

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

RpcArgs* Quiet(const RpcArgs&) {
    return RpcMakeReturnVoid();
}
RpcArgs* NoCancel(const RpcArgs&) {
    return RpcMakeReturnBool(false);
}

} // namespace

int main() {
    const u32 width = 4000, height = 3000;
    RegisterAllCodecs();
    char folder[] = "/tmp/mirelle-document-bench-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string input = std::string(folder) + "/photo.jpg";
    const std::string output = std::string(folder) + "/saved.jpg";
    {
        KelImage photo(width, height, PF_ARGB32);
        for (u32 y = 0; y < height; ++y) {
            u32* row = reinterpret_cast<u32*>(photo.Row(i32(y)));
            for (u32 x = 0; x < width; ++x)
                row[x] = 0xFF000000u | (x * 255 / width) << 16 | (y * 255 / height) << 8 | ((x ^ y) & 0xFF);
        }
        ImageInfo info;
        if (!SaveKelImage(FindCodecByExtension("jpg"), photo, info, input.c_str(), nullptr)) return 1;
    }
    const long before = PeakMegabytes();

    FilterCatalog filters(BenchFilters);
    Engine* engine = new Engine;
    auto* front = new RpcConnectionDirect(engine->GetConnection());
    for (const char* name : {"log", "progress", "unmapthumbnails", "setundoredostatus"})
        front->RegisterFunction(name, Quiet);
    front->RegisterFunction("mustcancel", NoCancel);

    auto time = [](const char* what, auto&& step) {
        const long faults = MinorFaults();
        const auto start = bench::Clock::now();
        step();
        const double seconds = bench::SecondsSince(start);
        std::printf("%-34s %8.1f ms %8ld page faults\n", what, seconds * 1000, MinorFaults() - faults);
        return seconds;
    };
    RpcFunction open("opendocument", front), select("selectfilter", front), fill("fillall", front);
    RpcFunction stroke("stroke", front), undo("undo", front), save("savedocument", front);
    RpcFunction size("setbrushsize", front);
    size.SetInt("size", 120);
    size.Call();

    std::printf("document engine, %u x %u photo\n", width, height);
    const double decode = time("decode alone, into a new image",
                               [&] { delete LoadKelImageFromFile(input.c_str(), nullptr, PF_ARGB32); });
    const double opening = time("opendocument (JPEG)", [&] {
        open.SetBool("file", true);
        open.SetString("filename", input.c_str());
        open.Call();
    });
    std::printf("%-34s %8.2f x the decode alone\n", "", opening / decode);
    time("selectfilter, full size", [&] {
        select.SetInt("nr", 0);
        select.SetBool("scaled", false);
        select.SetBool("full", true);
        select.SetBool("workonresult", false);
        select.SetString("paramvalues", "Amount=1");
        select.Call();
    });
    time("fillall", [&] {
        fill.SetBool("invert", false);
        fill.SetBool("supmakedirty", false);
        fill.SetBool("hard", true);
        fill.Call();
    });
    // One line across the photo in 120-pixel segments, as a drag sends them.
    const int segments = 30;
    double first = 0;
    auto start = bench::Clock::now();
    for (int i = 0; i < segments; ++i) {
        stroke.SetBool("startline", i == 0);
        stroke.SetBool("invert", true);
        stroke.SetInt("x1", 100 + i * 120);
        stroke.SetInt("y1", 1500);
        stroke.SetInt("x2", 100 + (i + 1) * 120);
        stroke.SetInt("y2", 1500);
        for (const char* a : {"opacity1", "opacity2", "radius1", "radius2"}) stroke.SetInt(a, 255);
        stroke.Call();
        if (i == 0) {
            // The start of a line records the mask for undo, which after a fill covers the photo.
            first = bench::SecondsSince(start);
            start = bench::Clock::now();
        }
    }
    std::printf("%-34s %8.3f ms\n", "stroke, first segment of a line", first * 1000);
    std::printf("%-34s %8.3f ms\n", "stroke, per later 120-pixel segment",
                bench::SecondsSince(start) * 1000 / (segments - 1));
    time("undo", [&] { undo.Call(); });
    time("savedocument (JPEG)", [&] {
        save.SetString("name", output.c_str());
        save.SetString("format", "jpg");
        save.Call();
    });
    const long peak = PeakMegabytes();
    const double copy = double(width) * height * 4 / (1024 * 1024);
    std::printf("peak resident memory %ld MB (%ld MB before the engine), %.1f full-image copies of %.0f MB\n",
                peak, before, (peak - before) / copy, copy);

    // Baking the painting records a whole image each time; the undo budget lets the oldest go.
    RpcFunction consolidate("consolidate", front);
    for (int i = 1; i <= 3; ++i) {
        const std::string what = "fillall and consolidate, " + std::to_string(i);
        time(what.c_str(), [&] {
            fill.SetBool("invert", i % 2 == 0);
            fill.Call();
            consolidate.Call();
        });
    }
    RpcFunction close("closedocument", front);
    time("closedocument", [&] { close.Call(); });
    for (int i = 1; i <= 2; ++i) {
        const std::string what = "opendocument again, " + std::to_string(i);
        time(what.c_str(), [&] { open.Call(); });
    }
    close.Call();
    delete front;
    delete engine;
    unlink(input.c_str());
    unlink(output.c_str());
    rmdir(folder);
    return 0;
}
