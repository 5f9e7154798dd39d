/*
 * Converts one line at a time: it fetches the input line, picks the response table of the chosen
 * film and lets FilmGrayLine write the greys straight into the output line, which is then flushed.
 */
#include "gfxlib/filters/film/filmgrayscale.h"

#include "gfxlib/accessor.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/film/filmgrayline.h"
#include "gfxlib/filters/film/filmresponse.h"

// clang-format off
const char Mer_FilmGrayscale::FilterDescriptionText[] =
    FILTER_RECORD_ENTRY("id", "0x9140")
    FILTER_RECORD_ENTRY("name", "Film black & white")
    FILTER_RECORD_ENTRY("params",
        "opt Film type; items=Agfa APX 100|Ilford Delta 100|Ilford HP5+|Ilford PAN F+|Kodak 100TMX TMAX|"
        "Kodak 400TX TRI-X filter|Kodak T400CN|Orthochromatic|Panchromatic|Perceptual; def=0; translate=false;");
// clang-format on

void Mer_FilmGrayscale::GetLine(int x, int y, int w, ImageAccessor* out) {
    ImageAccessor* in = GetInput(0);
    if (!in || !host || w <= 0) return;
    int film = host->params->GetIntByName("film type", 0);
    // The value indexes FilmResponse, so one outside the table falls back to the first film.
    if (film < 0 || film >= kFilmCount) film = 0;
    const u32* src = reinterpret_cast<const u32*>(in->GetLinePtr(x, y, w, this));
    u32* dst = reinterpret_cast<u32*>(out->GetWriteLine(x, y, w));
    // If either line is unavailable, nothing is written or flushed.
    if (!src || !dst) return;
    FilmGrayLine(src, dst, w, FilmResponse[film]);
    out->FlushWrite();
}
