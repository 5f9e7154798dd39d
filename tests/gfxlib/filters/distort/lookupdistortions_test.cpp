// Supertwirl and Vortex look each output pixel up whole at a computed position, so a picture with a
// unique colour per pixel tells where every output pixel came from.
#include "distortrun.h"
#include "gfxlib/filters/distort/supertwirl.h"
#include "gfxlib/filters/distort/vortex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Puts x in bits 12 to 23 and y in bits 0 to 11 under an opaque alpha, so the colours stay unique
// while both sides are at most 4096. Pixel (174, 0) becomes 0xFF0AE000, for example.
Picture Coordinates(int w, int h) {
    Picture p{w, h, std::vector<u32>(size_t(w) * size_t(h))};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) p.at(x, y) = 0xFF000000u | u32(x) << 12 | u32(y);
    return p;
}

// Undoes the packing in Coordinates; the mask drops the alpha bits above x.
int SourceX(u32 p) {
    return int((p >> 12) & 0xFFF);
}
int SourceY(u32 p) {
    return int(p & 0xFFF);
}

// How far apart two coordinates are on a circle of the given size.
int WrappedDistance(int a, int b, int size) {
    // With size 400, coordinates 399 and 0 give d = 399 and a distance of 1, so a lookup that
    // rounds across the edge still counts as a neighbour.
    const int d = std::abs(a - b) % size;
    return std::min(d, size - d);
}

// Where Supertwirl looks pixel (x, y) up, in double precision, before wrapping.
std::pair<double, double> SupertwirlSource(int x, int y, int w, int h, int strength, int deform) {
    // The halves are integer divisions, so the centre is a whole pixel: a width of 61 gives 30,
    // not 30.5.
    const double cx = w / 2, cy = h / 2;
    const double dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
    // This is zero for a 1 x 1 picture, where the guard in the next statement avoids 0 / 0.
    const double reach = std::hypot(cx, cy);
    // The added turn depends on the radius through the sine. With deform 0 the sine is constant
    // and the picture turns as one piece; with strength 0 the turn vanishes.
    const double angle = std::atan2(dy, dx) + std::sin(r / (reach > 0 ? reach : 1) * deform * 0.16 + 1.0) *
                                                  strength * std::numbers::pi / 110;
    // The extra w and h do not change the remainder the caller takes, but keep the sums positive
    // for the tested sizes, so that % wraps them correctly.
    return {w + w / 2 + r * std::cos(angle), h + h / 2 + r * std::sin(angle)};
}

TEST(Supertwirl, FollowsItsSwingingAngle) {
    struct Setting {
        int strength, deform;
    };
    for (auto [w, h] : {std::pair{400, 300}, std::pair{61, 47}, std::pair{2, 5}, std::pair{3, 3}})
        for (const Setting s : {Setting{50, 40}, Setting{80, 20}, Setting{20, 100}, Setting{100, 0}}) {
            const std::string settings =
                "Strength=" + std::to_string(s.strength) + "\nDeform=" + std::to_string(s.deform);
            const DistortCase c = Case<TalvinTwirlFilter>("Supertwirl", settings.c_str());
            const Picture in = Coordinates(w, h);
            const Picture out = RunCase(c, in);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    auto [sx, sy] = SupertwirlSource(x, y, w, h, s.strength, s.deform);
                    // A source on a pixel border can floor to either side depending on precision,
                    // so the checks below allow one pixel of wrapped distance.
                    const int wantX = int(std::floor(sx)) % w, wantY = int(std::floor(sy)) % h;
                    const u32 p = out.at(x, y);
                    ASSERT_LE(WrappedDistance(SourceX(p), wantX, w), 1) << Where(c, x, y, in);
                    ASSERT_LE(WrappedDistance(SourceY(p), wantY, h), 1) << Where(c, x, y, in);
                }
        }
}

TEST(Supertwirl, StrengthZeroKeepsEveryPixelWithinOne) {
    for (auto [w, h] :
         {std::pair{400, 400}, std::pair{123, 77}, std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 3}}) {
        // Without a turn each source is the pixel itself, but going through angle and radius may
        // land just below a whole number and floor to the pixel before.
        const DistortCase c = Case<TalvinTwirlFilter>("Supertwirl", "Strength=0\nDeform=100");
        const Picture in = Coordinates(w, h);
        const Picture out = RunCase(c, in);
        int exact = 0;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const u32 p = out.at(x, y);
                ASSERT_LE(WrappedDistance(SourceX(p), x, w), 1) << Where(c, x, y, in);
                ASSERT_LE(WrappedDistance(SourceY(p), y, h), 1) << Where(c, x, y, in);
                exact += p == in.at(x, y);
            }
        // The tolerance alone would accept a picture shifted by one everywhere, so more than half
        // the pixels must match exactly.
        EXPECT_GT(exact, w * h / 2);
    }
}

TEST(Vortex, TwoSamplesOfTheDefaultAt400) {
    const DistortCase c = Case<CircleInversionsFilter>("Vortex", "Strength=15");
    const Picture in = Coordinates(400, 400);
    const Picture out = RunCase(c, in);
    // Here dx = 15 and dy = 0, and k = 15 x 15 = 225. The source is 15 x (225 / 15.0001)² =
    // 3374.96, cut to 3374, and 3374 % 400 = 174.
    EXPECT_EQ(out.at(215, 200), in.at(174, 0));
    // With dx = 1 the source is (225 / 1.0001)² = 50614.9, and 50614 % 400 = 214.
    EXPECT_EQ(out.at(201, 200), in.at(214, 0));
    // The exact centre of an even-sized picture.
    EXPECT_EQ(out.at(200, 200), in.at(0, 0));
}

TEST(Vortex, StrengthZeroFillsWithTheFirstPixel) {
    for (auto [w, h] : {std::pair{40, 30}, std::pair{1, 1}, std::pair{2, 5}, std::pair{3, 3}}) {
        // The alpha is random too, so the comparison covers all four channels. Strength 0 makes
        // the factor zero, which sends every lookup to (0, 0).
        const Picture in = RandomPicture(u32(w * h), w, h, 0xFFFFFFFFu);
        const Picture out = RunCase(Case<CircleInversionsFilter>("Vortex", "Strength=0"), in);
        for (u32 p : out.px) ASSERT_EQ(p, in.px[0]) << w << "x" << h;
    }
}

TEST(Vortex, InvertsInTheCircle) {
    for (auto [w, h] : {std::pair{400, 300}, std::pair{61, 47}, std::pair{2, 5}, std::pair{3, 3}})
        for (int strength : {15, 60, 100}) {
            const std::string settings = "Strength=" + std::to_string(strength);
            const DistortCase c = Case<CircleInversionsFilter>("Vortex", settings.c_str());
            const Picture in = Coordinates(w, h);
            const Picture out = RunCase(c, in);
            const double k = strength * 15.0;
            int checked = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    // Unlike Supertwirl's centre, this one may lie between pixels: a width of 61
                    // gives 30.5.
                    const double dx = x - 0.5 * w, dy = y - 0.5 * h;
                    // A pixel at distance r is looked up at about k² / r in the same direction, so
                    // the circle of radius k maps onto itself. The small addend keeps the division
                    // finite at the exact centre.
                    const double q = k / (std::hypot(dx, dy) + 0.0001);
                    const double sx = dx * q * q, sy = dy * q * q;
                    // Far out, single precision no longer holds whole pixels.
                    if (std::fabs(sx) > 1e5 || std::fabs(sy) > 1e5) continue;
                    checked++;
                    const u32 p = out.at(x, y);
                    // The fraction is cut off and the sign dropped before wrapping, so -30.7 and
                    // 30.7 both read column 30.
                    ASSERT_LE(WrappedDistance(SourceX(p), int(std::fabs(std::trunc(sx))) % w, w), 1)
                        << Where(c, x, y, in);
                    ASSERT_LE(WrappedDistance(SourceY(p), int(std::fabs(std::trunc(sy))) % h, h), 1)
                        << Where(c, x, y, in);
                }
            // Skipped pixels would let the loop pass without testing anything, so the larger
            // pictures must have over half their pixels checked. The tiny ones lie so near the
            // centre that strong settings can skip them all.
            if (w > 10) {
                EXPECT_GT(checked, w * h / 2) << c.label;
            }
        }
}

TEST(LookupDistortions, SubRectangleEqualsTheWholeRun) {
    const Picture in = RandomPicture(15, 40, 30, 0xFFFFFFFFu);
    // The rectangle starts away from the origin, so a lookup that counted from the rectangle's
    // corner instead of the picture's would show up.
    const IntRect r(5, 7, 21, 9);
    for (const DistortCase& c : {Case<TalvinTwirlFilter>("Supertwirl", "Strength=80\nDeform=20"),
                                 Case<CircleInversionsFilter>("Vortex", "Strength=30")})
        ExpectPartEqualsWhole(c, in, r);
}

TEST(LookupDistortions, SupertwirlReportsProgressAndStopsWhenCancelled) {
    const Picture in = Coordinates(50, 40);
    FilterRunHost host(TalvinTwirlFilter::FilterDescriptionText);
    std::unique_ptr<GfxFilter> f(TalvinTwirlFilter::Factory(&host));
    RunOnce(*f, host, in);
    // The run's own start, then one per row.
    ASSERT_EQ(host.progress.size(), size_t(41));
    // Entry 0 is the run's own start and is left out. Entry 1 must be 0 and entry 40 must be 39 /
    // 40 = 0.975, so each row reports the share done before it.
    for (size_t i = 1; i < host.progress.size(); i++) EXPECT_FLOAT_EQ(host.progress[i], float(i - 1) / 40.0f);
    // Cancelled while it turns: the rows stop, and the run hands out no more lines.
    FilterRunHost cancelling(TalvinTwirlFilter::FilterDescriptionText);
    std::unique_ptr<GfxFilter> g(TalvinTwirlFilter::Factory(&cancelling));
    // MustCancel answers no to 60 questions and yes from the 61st on.
    cancelling.cancelAfter = 60;
    const Picture out = RunOnce(*g, cancelling, in);
    EXPECT_LT(cancelling.progress.size(), size_t(30));
    int handedOut = 0;
    // Every input pixel has alpha 0xFF, so a first pixel still equal to the fill 0x5A5A5A5A means
    // its row was not written.
    for (int y = 0; y < in.h; y++) handedOut += out.at(0, y) != 0x5A5A5A5Au;
    EXPECT_LE(handedOut, 1);
}

} // namespace
