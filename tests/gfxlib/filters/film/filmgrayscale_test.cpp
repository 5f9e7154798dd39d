/*
 * Checks the greys that each film makes of colours, both through the whole Mer_FilmGrayscale
 * filter and through its row loop, FilmGrayLine. Expected values come either from the fixed greys
 * in kValues or from ReferenceGrey, which works them out from a pixel's HSV form and the film's
 * FilmResponse table. One film number indexes kFilms, kValues and FilmResponse, so the three must
 * keep the same order. Film selects its film by name on construction, and its runs then go through
 * the host and filter it inherits.
 */
#include "gfxlib/filters/film/filmgrayline.h"
#include "gfxlib/filters/film/filmgrayscale.h"

#include "../filterrun.h"
#include "../pixelcases.h"
#include "gfxlib/filters/film/filmresponse.h"
#include "image/colormodels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

const char* const kFilms[kFilmCount] = {"Agfa APX 100",  "Ilford Delta 100",  "Ilford HP5+",
                                        "Ilford PAN F+", "Kodak 100TMX TMAX", "Kodak 400TX TRI-X filter",
                                        "Kodak T400CN",  "Orthochromatic",    "Panchromatic",
                                        "Perceptual"};

// Per film: the grey of red, yellow, green, cyan, blue and magenta, then the darkest and brightest
// grey any fully saturated colour gives.
struct FilmValues {
    // In the order of kHueColours, which the first test relies on when it pairs the two by index.
    int samples[6];
    int smallest, largest;
};
const FilmValues kValues[kFilmCount] = {
    {{21, 235, 103, 225, 28, 51}, 17, 235},   {{43, 240, 70, 221, 41, 54}, 26, 240},
    {{36, 246, 96, 238, 13, 55}, 5, 249},     {{42, 235, 23, 189, 33, 72}, 0, 235},
    {{48, 243, 141, 214, 43, 123}, 35, 243},  {{52, 242, 99, 211, 41, 116}, 31, 242},
    {{36, 240, 117, 210, 10, 55}, 5, 240},    {{12, 246, 174, 194, 51, 40}, 9, 255},
    {{148, 235, 180, 197, 51, 133}, 51, 235}, {{66, 235, 137, 187, 21, 94}, 21, 235},
};

// Colours of hue 0, 43, 85, 128, 170 and 213 at full saturation and value (pure yellow is hue 42).
const u32 kHueColours[6] = {0xFFFF0000u, 0xFFF9FF00u, 0xFF00FF00u, 0xFF00FFFFu, 0xFF0000FFu, 0xFFFF00FFu};

// The grey by its definition, through the packed HSV form.
u32 ReferenceGrey(u32 p, const u32* table) {
    // Hue, saturation and value sit in bits 16 to 23, 8 to 15 and 0 to 7.
    const u32 hsv = ARGBToHSV(p);
    const i32 h = i32((hsv >> 16) & 255), s = i32((hsv >> 8) & 255), v = i32(hsv & 255);
    // 65025 is 255 x 255. Saturation 0 leaves the value unchanged, and saturation 255 gives v x
    // table[h] / 255, so a fully saturated colour at full value returns the table entry itself.
    // The product is at most 255 x 65025 for entries up to 255, which fits an i32.
    i32 g = v * (s * (i32(table[h]) - 255) + 65025) / 65025;
    g = std::clamp(g, 0, 255);
    // The multiplication copies the grey into red, green and blue: 138 becomes 0x8A8A8A. The alpha
    // passes through.
    return (p & 0xFF000000u) | u32(g) * 0x010101u;
}

// Reads only the lowest channel, which is enough where all three colour channels are equal.
u32 Grey(u32 p) {
    return p & 0xFFu;
}

struct Film : FilterUnderTest<Mer_FilmGrayscale> {
    // The base has already built the host and filter here, so the parameters exist when the name
    // is set.
    explicit Film(int film) { host.params->SetValueByName("Film type", kFilms[film]); }
};

TEST(FilmBlackWhite, SaturatedHuesGiveTheFilmsGreys) {
    for (int f = 0; f < kFilmCount; f++) {
        Film t(f);
        const Picture out = t.Run(Picture{6, 1, std::vector<u32>(kHueColours, kHueColours + 6)});
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(out.px[size_t(i)], 0xFF000000u | u32(kValues[f].samples[i]) * 0x010101u)
                << kFilms[f] << " colour " << std::hex << kHueColours[i];
    }
}

TEST(FilmBlackWhite, SweepOfSaturatedColoursReachesEachFilmsDarkestAndBrightest) {
    // Every hue: one channel full, one empty, the third anywhere, in all six orders.
    std::vector<u32> colours;
    for (u32 m = 0; m < 256; m++)
        for (u32 order = 0; order < 6; order++) {
            // At m = 0 and m = 255 neighbouring orders meet in the same colour; the repeats do not
            // affect a minimum or maximum.
            const u32 c[6][3] = {{255, m, 0}, {m, 255, 0}, {0, 255, m},
                                 {0, m, 255}, {m, 0, 255}, {255, 0, m}};
            colours.push_back(0xFF000000u | c[order][0] << 16 | c[order][1] << 8 | c[order][2]);
        }
    for (int f = 0; f < kFilmCount; f++) {
        Film t(f);
        const Picture out = t.Run(Picture{int(colours.size()), 1, colours});
        u32 lo = 255, hi = 0;
        for (u32 p : out.px) lo = std::min(lo, Grey(p)), hi = std::max(hi, Grey(p));
        EXPECT_EQ(int(lo), kValues[f].smallest) << kFilms[f];
        EXPECT_EQ(int(hi), kValues[f].largest) << kFilms[f];
    }
}

TEST(FilmBlackWhite, GreysStayAndAlphaIsKeptInEveryFilm) {
    std::vector<u32> greys;
    // As 37 is odd, the 256 greys get 256 different alphas: grey 1 has alpha 37 and grey 7 has 259
    // & 255 = 3.
    for (u32 v = 0; v < 256; v++) greys.push_back(((v * 37) & 255) << 24 | v * 0x010101u);
    for (int f = 0; f < kFilmCount; f++) {
        Film t(f);
        // Greys have saturation 0, which cancels the film's table, so every film must return the
        // input unchanged.
        EXPECT_EQ(t.Run(Picture{16, 16, greys}).px, greys) << kFilms[f];
        const Picture in = RandomPicture(u32(f), 9, 5, 0xFFFFFFFFu);
        const Picture out = t.Run(in);
        for (size_t i = 0; i < in.px.size(); i++) ASSERT_EQ(out.px[i] >> 24, in.px[i] >> 24) << kFilms[f];
    }
}

TEST(FilmBlackWhite, HalfSaturatedRedInTheFirstFilm) {
    // The 234 below is 255 minus this film's red, 21. The division drops the fraction, leaving
    // 138, or 0x8A.
    Film t(0);
    // Saturation 127: 255 x (65025 - 127 x 234) / 65025 = 138.46.
    EXPECT_EQ(RunPixel(t, 0xFFFF8080u), 0xFF8A8A8Au);
    Film p(8);
    EXPECT_EQ(RunPixel(p, 0xFFFF0000u), 0xFF949494u); // Panchromatic's red, 148
}

TEST(FilmBlackWhite, FilmNumberOutsideTheListUsesTheFirstFilm) {
    const Picture in = RandomPicture(21, 30, 4);
    Film first(0);
    const Picture want = first.Run(in);
    // If both films gave the same result on this picture, the loop below could not tell a fallback
    // to the first film from one that kept film 8.
    ASSERT_NE(want.px, Film(8).Run(in).px);
    for (int value : {10, 11, 1000, -1}) {
        // Starts from film 8, so a number that was simply ignored would leave the wrong film
        // selected and fail.
        Film t(8);
        t.host.params->SetInt("Film type", value);
        EXPECT_EQ(t.Run(in).px, want.px) << value;
    }
}

TEST(FilmBlackWhite, EveryColourMatchesTheDefinitionThroughHsv) {
    // All 2^24 colours for two films, alpha varying; the line is the filter's own row loop, once in
    // long runs (its blocks of pixels) and once pixel by pixel (the single pixels at a line's end).
    for (int f : {0, 7}) {
        std::vector<u32> line(1 << 16), out(line.size());
        for (u32 high = 0; high < 256; high++) {
            // The outer loop sets red and this one green and blue, so 256 lines of 65536 pixels
            // cover every colour once. The product wraps at 32 bits and its top byte serves as a
            // scattered alpha: low = 1 gives 0x9E.
            for (u32 low = 0; low < (1u << 16); low++)
                line[low] = ((low * 2654435761u) & 0xFF000000u) | high << 16 | low;
            if (f == 0)
                FilmGrayLine(line.data(), out.data(), int(line.size()), FilmResponse[f]);
            else
                for (size_t i = 0; i < line.size(); i++) FilmGrayLine(&line[i], &out[i], 1, FilmResponse[f]);
            for (size_t i = 0; i < line.size(); i++)
                ASSERT_EQ(out[i], ReferenceGrey(line[i], FilmResponse[f]))
                    << kFilms[f] << " " << std::hex << line[i];
        }
    }
}

TEST(FilmBlackWhite, FilterRunsTheLineOnAwkwardSizesAndRectangles) {
    // These runs go through the whole filter instead of calling FilmGrayLine directly. A per-pixel
    // reference suffices because a grey depends on nothing but its own pixel and the table.
    for (int f : {3, 9}) {
        Film t(f);
        ExpectPointwise(
            t, [f](u32 p) { return ReferenceGrey(p, FilmResponse[f]); }, kFilms[f]);
    }
}

} // namespace
