/*
 * Compares what DrawOnImagePart leaves behind with a rule worked out pixel by pixel. Two images
 * get the same noise; one is drawn on and the other stays as the reference, so both missing and
 * stray paint show up. A second test hands over a refused format and checks that the callback does
 * not run.
 */
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "window/canvasoverlay.h"
#include "windowharness.h"

#include <wx/dc.h>

#include <random>

namespace {

void Randomise(KelImage& image, unsigned seed) {
    std::mt19937 random(seed);
    for (u32 y = 0; y < image.height; ++y) {
        u8* row = image.Row(i32(y));
        for (u32 x = 0; x < image.BytesPerLine(); ++x) row[x] = u8(random());
    }
}

using CanvasOverlayTest = WindowTest;

TEST_F(CanvasOverlayTest, DrawingLandsInThePartAtImageCoordinatesAndNowhereElse) {
    struct Case {
        IntRect part;
        bool drawn;
    };
    // Around the square, across the image's edges, a single pixel, beside the square, and outside.
    const Case cases[] = {{{10, 8, 30, 20}, true}, {{-5, -5, 30, 20}, true}, {{30, 20, 40, 40}, true},
                          {{33, 17, 1, 1}, true},  {{0, 0, 15, 43}, true},   {{70, 50, 10, 10}, false},
                          {{0, 0, 0, 10}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.part.x << "," << c.part.y << " " << c.part.w << "x" << c.part.h);
        KelImage image(61, 43, PF_BGR24), before(61, 43, PF_BGR24);
        Randomise(image, 5);
        Randomise(before, 5);
        // A filled square at a place of the whole image, drawn in its coordinates.
        const bool answered = DrawOnImagePart(image, c.part, [](wxDC& dc) {
            dc.SetPen(*wxTRANSPARENT_PEN);
            // Three different component values, so a swapped channel order fails below: 250 is
            // expected in byte 0, 5 in byte 1 and 130 in byte 2.
            dc.SetBrush(wxBrush(wxColour(250, 5, 130)));
            dc.DrawRectangle(20, 10, 20, 20);
        });
        EXPECT_EQ(answered, c.drawn);
        // The part {30, 20, 40, 40} meets the square, which covers x 20 to 39 and y 10 to 29, in x
        // 30 to 39 and y 20 to 29.
        const IntRect inside = IntRect::Intersection(c.part, IntRect(20, 10, 20, 20));
        for (i32 y = 0; y < 43; ++y)
            for (i32 x = 0; x < 61; ++x) {
                const u8* p = image.Row(y) + x * 3;
                const u8* q = before.Row(y) + x * 3;
                // For a refused part c.drawn is false, so the whole image must equal the reference
                // whatever rectangle the intersection gave.
                const bool in = c.drawn && x >= inside.x && y >= inside.y && x < inside.x + inside.w &&
                                y < inside.y + inside.h;
                if (in) {
                    ASSERT_TRUE(p[0] == 250 && p[1] == 5 && p[2] == 130) << x << "," << y;
                } else {
                    ASSERT_TRUE(p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) << x << "," << y;
                }
            }
    }
}

TEST_F(CanvasOverlayTest, AnotherFormatIsLeftAlone) {
    KelImage image(8, 8, PF_RGB32);
    image.Fill(0x00112233, DM_COPY);
    bool called = false;
    EXPECT_FALSE(DrawOnImagePart(image, IntRect(0, 0, 8, 8), [&](wxDC&) { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(image.GetPixelARGB(3, 3) & 0xFFFFFF, 0x112233u);
}

} // namespace
