#include "gfxlib/filters/film/filmgrayscale.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/film/filmresponse.h"

// clang-format off
const char Mer_FilmGrayscale::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9140")
    FILTER_RECORD_ENTRY("name", "Film black & white")
    FILTER_RECORD_ENTRY("params",
        "opt Film type; items=Agfa APX 100|Ilford Delta 100|Ilford HP5+|Ilford PAN F+|Kodak 100TMX TMAX|"
        "Kodak 400TX TRI-X filter|Kodak T400CN|Orthochromatic|Panchromatic|Perceptual; def=0; translate=false;");
// clang-format on

namespace {

// ceil(2^32 / d) for d = 1 .. 255: for n <= 65280, (n x it) >> 32 is exactly n / d, since the error
// term stays below 1 / d while n x d < 2^32.
struct Reciprocals {
    u64 of[256] = {};
    constexpr Reciprocals() {
        for (u32 d = 1; d < 256; d++) of[d] = ((u64(1) << 32) + d - 1) / d;
    }
};
constexpr Reciprocals kReciprocal;

inline u32 Quotient(u32 n, u32 d) {
    return u32((n * kReciprocal.of[d]) >> 32);
}

} // namespace

void FilmGrayLine(const u32* src, u32* dst, int n, const u32* response) {
    for (int i = 0; i < n; i++) {
        const u32 p = src[i];
        const u32 r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
        // The packed HSV form: value the largest channel; the hue from the sector the channel order
        // gives and the middle channel's place between the other two.
        u32 max, mid, min, sector;
        if (r >= g && r >= b) {
            if (g >= b)
                max = r, mid = g, min = b, sector = 0;
            else
                max = r, mid = b, min = g, sector = 5;
        } else if (g >= b) {
            if (r >= b)
                max = g, mid = r, min = b, sector = 1;
            else
                max = g, mid = b, min = r, sector = 2;
        } else if (g >= r) {
            max = b, mid = g, min = r, sector = 3;
        } else {
            max = b, mid = r, min = g, sector = 4;
        }
        u32 grey = max;
        if (max != min) {
            const u32 sat = 255 - Quotient(min * 255, max);
            u32 frac = Quotient((mid - min) << 8, max - min);
            if (sector & 1) frac = 256 - frac;
            const u32 hue = (frac + 256 * sector) / 6;
            // v x (65025 - s x (255 - t)) / 65025: the bracket never goes below 0.
            grey = max * (65025 - sat * (255 - response[hue])) / 65025;
        }
        dst[i] = (p & 0xFF000000u) | grey * 0x010101u;
    }
}

void Mer_FilmGrayscale::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0) return;
    int film = host->params->GetIntByName("film type", 0);
    if (film < 0 || film >= kFilmCount) film = 0;
    const u32* src = reinterpret_cast<const u32*>(in->GetLinePtr(x, y, w, this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    if (!src || !dst) return;
    FilmGrayLine(src, dst, w, FilmResponse[film]);
    out->FlushWrite();
}
