// A contact sheet of the program's filters: every filter in the program's order, with its default
// settings, on one photo scaled to a tile, with the filter's name under its picture, written as one
// PNG for people to see the catalogue at a glance.
//
//   filtergallery <input> <output.png> [--tile WIDTH] [--columns N] [--font FILE.ttf]
#include "engine/filters/filterregistry.h"
#include "gfxlib/accessorkelimage.h"
#include "gfxlib/gfxfilter.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imageload.h"
#include "imagecodec/imagesave.h"
#include "sheetlayout.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr u32 kBackground = 0xFFF3F3F1u;
constexpr u32 kInk = 0xFF222428u;
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The record pointer is kept as given, so the text behind it must stay valid until the last filter
// has run, while the name is copied.
struct ListedFilter {
    FilterFactory factory;
    const char* record;
    std::string name;
};

// The registration callback carries no context argument, so it reaches the list through this
// function. The list is built on the first call and lives until the program ends.
std::vector<ListedFilter>& Listed() {
    static std::vector<ListedFilter> filters;
    return filters;
}

void Collect(FilterFactory factory, const char* record, const char* displayName) {
    Listed().push_back({factory, record, displayName});
}

// Hands the filter its single input: index 0 is the tile, any other index gives null. The accessor
// is borrowed, so it must outlive the host.
class TileHost : public GfxFilterHost {
public:
    TileHost(const char* description, ImageAccessor* input) : GfxFilterHost(description), input_(input) {}
    ImageAccessor* GetInput(int i) override { return i == 0 ? input_ : nullptr; }

private:
    ImageAccessor* input_;
};

// The filter with its defaults over the whole tile; false if it made no picture.
bool RunFilter(const ListedFilter& f, KelImage& tile, KelImage& result) {
    KelImageAccessor in(&tile, 0);
    TileHost host(f.record, &in);
    // The filter is declared last and so destroyed first, while the host and the accessor it was
    // built on still exist.
    std::unique_ptr<GfxFilter> filter(f.factory(&host));
    if (!filter) return false;
    KelImageAccessor out(&result, 0);
    filter->Run(IntRect(0, 0, i32(tile.width), i32(tile.height)), i32(tile.width), i32(tile.height));
    filter->ProcessLines(&out);
    filter->Finish();
    // Filters may leave alpha at 0 ("not shown"); the sheet shows the colours.
    for (u32 y = 0; y < result.height; y++) {
        // Both images are PF_ARGB32, so a row reads as one u32 per pixel with alpha in the top
        // byte. The OR makes it opaque and leaves the colour bits alone.
        u32* row = reinterpret_cast<u32*>(result.Row(i32(y)));
        for (u32 x = 0; x < result.width; x++) row[x] |= 0xFF000000u;
    }
    return true;
}

// Blends each colour byte by coverage, rounding to nearest: 241 under 40 at coverage 128 gives
// (30607 + 5120 + 127) / 255 = 140. Coverage 0 returns the lower colour exactly and 255 the upper
// one.
u32 Mix(u32 under, u32 over, u32 coverage) {
    u32 out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const u32 a = (under >> s) & 255, b = (over >> s) & 255;
        out |= ((a * (255 - coverage) + b * coverage + 127) / 255) << s;
    }
    return out;
}

class Lettering {
public:
    // The face belongs to the library, so it goes first. Either may still be null when Open
    // stopped early.
    ~Lettering() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    bool Open(const char* file) {
        // The face is tried only once the library has started. What a failed Open leaves behind is
        // released by the destructor.
        return FT_Init_FreeType(&library_) == 0 && FT_New_Face(library_, file, 0, &face_) == 0;
    }

    // The text centred in the band, at the largest size up to 15 pixels that fits its width.
    void Draw(KelImage& sheet, const IntRect& band, const std::string& text) {
        // Tries 15 down to 8, keeping 2 pixels free on each side. If none fits, the loop ends at 7
        // and that size is used even when the text is wider than the band.
        int size = 15;
        for (; size > 7; size--)
            if (Width(text, size) <= band.w - 4) break;
        // This call also sets the face to the chosen size, which the glyph loop depends on: after
        // falling through to 7 the face would otherwise still be at 8.
        const int width = Width(text, size);
        int penX = band.x + (band.w - width) / 2;
        // For a band 24 high and size 15 the baseline lies (24 + 15) / 2 - 2 = 17 pixels below the
        // band's top.
        const int baseline = band.y + (band.h + size) / 2 - 2;
        // Taken as unsigned so that bytes above 127 do not become negative character codes.
        for (unsigned char c : text) {
            if (FT_Load_Char(face_, c, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot g = face_->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; row++)
                for (unsigned col = 0; col < g->bitmap.width; col++) {
                    const u32 coverage = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
                    // bitmap_top counts upwards from the baseline while y grows downwards, hence
                    // the subtraction. Clipping below is against the sheet, not the band.
                    const int x = penX + g->bitmap_left + int(col), y = baseline - g->bitmap_top + int(row);
                    if (coverage == 0 || x < 0 || y < 0 || x >= i32(sheet.width) || y >= i32(sheet.height))
                        continue;
                    u32* p = reinterpret_cast<u32*>(sheet.Row(y)) + x;
                    *p = Mix(*p, kInk, coverage);
                }
            // The advance is in 64ths of a pixel. Width drops the fraction in the same way, so the
            // measured and the drawn text agree.
            penX += int(g->advance.x >> 6);
        }
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;

    int Width(const std::string& text, int size) {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(size));
        int w = 0;
        for (unsigned char c : text)
            if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT) == 0) w += int(face_->glyph->advance.x >> 6);
        return w;
    }
};

void PrintUsage(const char* program) {
    std::fprintf(stderr, "usage: %s <input> <output.png> [--tile WIDTH] [--columns N] [--font FILE.ttf]\n",
                 program);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        PrintUsage(argv[0]);
        return 2;
    }
    int tileWidth = 240, columns = 7;
    const char* font = kDefaultFont;
    // Options come in pairs. A last option without a value is not looked at here; the parity test
    // below rejects it.
    for (int i = 3; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--tile") == 0) {
            tileWidth = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--columns") == 0) {
            columns = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--font") == 0) {
            font = argv[i + 1];
        } else {
            PrintUsage(argv[0]);
            return 2;
        }
    }
    // atoi gives 0 for text that is no number, which the lower limits turn away along with sizes
    // out of range.
    if ((argc - 3) % 2 != 0 || tileWidth < 16 || tileWidth > 2000 || columns < 1 || columns > 100) {
        PrintUsage(argv[0]);
        return 2;
    }
    Lettering lettering;
    if (!lettering.Open(font)) {
        std::fprintf(stderr, "cannot open the font %s (Debian package fonts-dejavu-core)\n", font);
        return 1;
    }
    RegisterAllCodecs();
    std::unique_ptr<KelImage> photo(LoadKelImageFromFile(argv[1], nullptr, PF_ARGB32));
    if (!photo || photo->width == 0 || photo->height == 0) {
        std::fprintf(stderr, "cannot read %s: %s\n", argv[1], GetLastCodecMessage().Text());
        return 1;
    }
    // Keeps the photo's proportions, rounded to nearest: a 4000 x 3000 photo at width 240 gives
    // 180. A very wide photo could round to 0, so at least one line is kept.
    const int tileHeight = std::max(1, int(double(tileWidth) * photo->height / photo->width + 0.5));
    KelImage tile(u32(tileWidth), u32(tileHeight), PF_ARGB32);
    KelImage::ScaleImageInto(*photo, tile);

    RegisterBuiltinFilters(Collect);
    // Filled by Collect during the registration above, so the cells follow registration order. The
    // layout needs the final count, so it comes after.
    const std::vector<ListedFilter>& filters = Listed();
    const SheetLayout layout(int(filters.size()), columns, tileWidth, tileHeight);
    KelImage sheet(u32(layout.Width()), u32(layout.Height()), PF_ARGB32);
    sheet.Fill(kBackground);
    KelImage result(tile.width, tile.height, PF_ARGB32);
    for (size_t i = 0; i < filters.size(); i++) {
        const IntRect at = layout.Tile(int(i));
        // One result image serves all filters. Clearing it keeps the previous picture from showing
        // wherever a filter writes nothing.
        result.Fill(0xFF000000u);
        if (!RunFilter(filters[i], tile, result)) {
            std::fprintf(stderr, "%s made no picture\n", filters[i].name.c_str());
            // The cell number still advances, so this cell stays plain background and the later
            // pictures keep their places.
            continue;
        }
        result.Blit(sheet, at.x, at.y, DM_COPY);
        lettering.Draw(sheet, layout.Label(int(i)), filters[i].name);
        std::fprintf(stderr, "%s\n", filters[i].name.c_str());
    }
    ImageInfo info;
    if (!SaveKelImage(FindCodecByExtension("png"), sheet, info, argv[2], nullptr)) {
        std::fprintf(stderr, "cannot write %s: %s\n", argv[2], GetLastCodecMessage().Text());
        return 1;
    }
    // Counts the listed filters, including those that made no picture.
    std::printf("%zu filters on %s\n", filters.size(), argv[2]);
    return 0;
}
