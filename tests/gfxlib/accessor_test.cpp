/*
 * Checks the image reader and writer that serves filters, over small in-memory pictures whose
 * pixels mostly tell their own position. CountingAccessor supplies the raw runs and records them,
 * so the tests see both the pixels the base class ImageAccessor delivers and how many reads it
 * spent on them. The tests go from mapping coordinates at the edges through lines, bilinear
 * samples and cached windows per consumer to buffered and direct writes. BounceMirror and
 * ReferenceBilinear compute expected values by a separate, slower route.
 */
#include "gfxlib/accessor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Consumers are only compared by address.
GfxFilter* Consumer(int i) {
    // The addresses are made up and must never be dereferenced; i starts at 1, since 0 would give
    // a null pointer.
    return reinterpret_cast<GfxFilter*>(std::uintptr_t(0x1000 * i));
}

// The value of pixel (x, y) in the test pictures: unique, so a misplaced read shows.
u32 At(int x, int y) {
    // Row and column each have 12 bits, so the value is unique while both stay below 4096: At(3,
    // 2) is 0xFF002003.
    return u32(0xFF000000u | u32(y) << 12 | u32(x));
}

struct RawRun {
    int x, y, n;
    bool operator==(const RawRun&) const = default;
};

// An accessor over a plain array that records every raw run it is asked for.
class CountingAccessor : public ImageAccessor {
public:
    int w, h;
    std::vector<u32> pixels;
    std::vector<RawRun> reads, writes;
    // The data of all write runs end to end. WriteRun leaves pixels alone, so later reads still
    // see the original picture.
    std::vector<u32> written;

    CountingAccessor(int w_, int h_) : w(w_), h(h_), pixels(size_t(w_) * size_t(h_)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[size_t(y) * w + x] = At(x, y);
    }
    int GetWidth() const override { return w; }
    int GetHeight() const override { return h; }
    void ReadRun(int x, int y, int n, void* out) override {
        reads.push_back({x, y, n});
        // Runs must stay inside: the base maps every coordinate before it asks.
        EXPECT_TRUE(x >= 0 && y >= 0 && n >= 0 && x + n <= w && y < h) << x << "," << y << " n " << n;
        // EXPECT_TRUE does not stop the function, so a bad run must return here before memcpy
        // reads past the array.
        if (x < 0 || y < 0 || n < 0 || x + n > w || y >= h) return;
        std::memcpy(out, &pixels[size_t(y) * w + x], size_t(n) * 4);
    }
    void WriteRun(int x, int y, int n, const void* data) override {
        writes.push_back({x, y, n});
        const u32* p = static_cast<const u32*>(data);
        written.insert(written.end(), p, p + n);
    }
    std::vector<int> ReadRows() const {
        std::vector<int> rows;
        for (const RawRun& r : reads) rows.push_back(r.y);
        return rows;
    }
};

std::vector<u32> Line(const u8* p, int n) {
    std::vector<u32> v(static_cast<size_t>(n));
    std::memcpy(v.data(), p, size_t(n) * 4);
    return v;
}

std::vector<u32> Expected(std::initializer_list<int> xs, int y) {
    std::vector<u32> v;
    for (int x : xs) v.push_back(At(x, y));
    return v;
}

// Mirror mapping done the slow way: reflect at the ends until the coordinate lands inside.
int BounceMirror(int c, int size) {
    // With one pixel the loop below would never end: -5 becomes 5, then 2 * 0 - 5 = -5 again. For
    // size 5, 13 goes to -5, 5 and 3.
    if (size == 1) return 0;
    while (c < 0 || c >= size) c = c < 0 ? -c : 2 * (size - 1) - c;
    return c;
}

// Mirroring repeats every 2 * (size - 1) steps, 8 for size 5: INT_MAX leaves 7, which mirrors to
// 1, and INT_MIN leaves 0. With size INT_MAX that period no longer fits an int. An unknown mode
// such as 3 gives 0 even for the inside coordinate 3, and a size of zero or less gives 0 too.
TEST(EdgeMapping, KnownCoordinates) {
    struct Case {
        int c, size, mode, expected;
    } cases[] = {
        {-1, 5, EDGE_MIRROR, 1},
        {-2, 5, EDGE_MIRROR, 2},
        {5, 5, EDGE_MIRROR, 3},
        {8, 5, EDGE_MIRROR, 0},
        {13, 5, EDGE_MIRROR, 3},
        {-8, 5, EDGE_MIRROR, 0},
        {3, 5, EDGE_MIRROR, 3},
        {-1, 2, EDGE_MIRROR, 1},
        {2, 2, EDGE_MIRROR, 0},
        {-5, 1, EDGE_MIRROR, 0},
        {0, 1, EDGE_MIRROR, 0},
        {7, 1, EDGE_MIRROR, 0},
        {-7, 5, EDGE_CLAMP, 0},
        {9, 5, EDGE_CLAMP, 4},
        {2, 5, EDGE_CLAMP, 2},
        {-1, 5, EDGE_WRAP, 4},
        {5, 5, EDGE_WRAP, 0},
        {-6, 5, EDGE_WRAP, 4},
        {12, 5, EDGE_WRAP, 2},
        {-1, 1, EDGE_WRAP, 0},
        {3, 5, 3, 0},
        {-3, 5, 99, 0},
        {INT_MAX, 5, EDGE_MIRROR, 1},
        {INT_MIN, 5, EDGE_MIRROR, 0},
        {INT_MAX, 5, EDGE_WRAP, 2},
        {INT_MIN, 5, EDGE_WRAP, 2},
        {INT_MIN, 5, EDGE_CLAMP, 0},
        {INT_MAX, INT_MAX, EDGE_MIRROR, INT_MAX - 2},
        {-1, 0, EDGE_WRAP, 0},
        {4, 0, EDGE_MIRROR, 0},
        {-4, -3, EDGE_CLAMP, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapEdgeCoordinate(c.c, c.size, c.mode), c.expected)
            << "c " << c.c << " size " << c.size << " mode " << c.mode;
}

TEST(EdgeMapping, MirrorReflectsWithoutRepeatingTheEdge) {
    for (int size = 1; size <= 7; ++size)
        for (int c = -40; c <= 40; ++c)
            ASSERT_EQ(MapEdgeCoordinate(c, size, EDGE_MIRROR), BounceMirror(c, size)) << c;
}

// Row 1 lies inside the three rows, so just the columns get mapped. The lines reach past the left
// end, the right end or both, lie wholly outside, as from -5, or wholly inside, as from 3.
TEST(AccessorLine, EdgesMappedByMode) {
    struct Case {
        u32 mode;
        int x, w;
        std::initializer_list<int> columns;
    } cases[] = {
        {EDGE_MIRROR, -2, 4, {2, 1, 0, 1}},
        {EDGE_CLAMP, -2, 4, {0, 0, 0, 1}},
        {EDGE_WRAP, -2, 4, {8, 9, 0, 1}},
        {EDGE_MIRROR, 8, 4, {8, 9, 8, 7}},
        {EDGE_CLAMP, 8, 4, {8, 9, 9, 9}},
        {EDGE_WRAP, 8, 4, {8, 9, 0, 1}},
        {EDGE_MIRROR, -5, 2, {5, 4}},
        {EDGE_MIRROR, 12, 2, {6, 5}},
        {EDGE_MIRROR, -1, 12, {1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 8}},
        {EDGE_MIRROR, 3, 4, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        CountingAccessor acc(10, 3);
        acc.xEdgeMode = c.mode;
        std::vector<u32> out(c.columns.size());
        acc.GetLine(c.x, 1, c.w, out.data());
        EXPECT_EQ(out, Expected(c.columns, 1)) << "mode " << c.mode << " x " << c.x;
    }
}

TEST(AccessorLine, InsidePartIsOneRunMarginsOnePixelEach) {
    CountingAccessor acc(10, 3);
    std::vector<u32> out(14);
    acc.GetLine(-2, 0, 14, out.data());
    const std::vector<RawRun> expected = {{2, 0, 1}, {1, 0, 1}, {0, 0, 10}, {8, 0, 1}, {7, 0, 1}};
    EXPECT_EQ(acc.reads, expected);
}

TEST(AccessorLine, RowsOutsideMappedByYMode) {
    struct Case {
        u32 mode;
        int y, row;
    } cases[] = {
        {EDGE_MIRROR, -1, 1}, {EDGE_MIRROR, 6, 4}, {EDGE_MIRROR, -3, 3}, {EDGE_CLAMP, -1, 0},
        {EDGE_CLAMP, 9, 5},   {EDGE_WRAP, -1, 5},  {EDGE_WRAP, 6, 0},    {EDGE_MIRROR, 2, 2},
    };
    for (const Case& c : cases) {
        CountingAccessor acc(4, 6);
        acc.yEdgeMode = c.mode;
        std::vector<u32> out(4);
        acc.GetLine(0, c.y, 4, out.data());
        EXPECT_EQ(out, Expected({0, 1, 2, 3}, c.row)) << "mode " << c.mode << " y " << c.y;
        u32 pixel = 0;
        acc.GetPixel(2, c.y, &pixel);
        EXPECT_EQ(pixel, At(2, c.row));
    }
}

TEST(AccessorLine, EmptyImageReadsZerosAndNoRuns) {
    CountingAccessor acc(0, 0);
    // Filled with another value first, so the zeros must come from GetLine.
    std::vector<u32> out(3, 0xDEADBEEF);
    acc.GetLine(-1, 0, 3, out.data());
    EXPECT_EQ(out, std::vector<u32>(3, 0));
    EXPECT_TRUE(acc.reads.empty());
}

// The bilinear formula over a plain array with its own edge mapping.
u32 ReferenceBilinear(const CountingAccessor& acc, double x, double y) {
    // Fractions are in 4096ths, cut towards zero before the whole part is taken off: -0.5 gives
    // -2048 + 4096 = 2048. A tiny negative x such as -0.0001 gives the full 4096, putting all
    // weight on the right neighbour.
    const double ix = std::floor(x), iy = std::floor(y);
    const long long fx = (long long)std::trunc(x * 4096) - (long long)ix * 4096;
    const long long fy = (long long)std::trunc(y * 4096) - (long long)iy * 4096;
    auto px = [&](double cx, double cy) {
        const int mx = BounceMirror(int(cx), acc.w), my = BounceMirror(int(cy), acc.h);
        return acc.pixels[size_t(my) * acc.w + mx];
    };
    const u32 p00 = px(ix, iy), p10 = px(ix + 1, iy), p01 = px(ix, iy + 1), p11 = px(ix + 1, iy + 1);
    u32 out = 0;
    for (int c = 0; c < 4; ++c) {
        auto ch = [c](u32 p) { return (long long)((p >> (8 * c)) & 0xFF); };
        // The four weights add up to 4096 * 4096 = 2^24, hence the shift; 255 times that does not
        // fit a signed 32-bit int, so the sum is kept in long long.
        const long long v = ((ch(p00) * (4096 - fx) + ch(p10) * fx) * (4096 - fy) +
                             (ch(p01) * (4096 - fx) + ch(p11) * fx) * fy) >>
                            24;
        out |= u32(v) << (8 * c);
    }
    return out;
}

TEST(AccessorBilinear, KnownSamples) {
    // Channel 0 is 0 in column 0 and 255 in column 1; row 1 repeats row 0.
    CountingAccessor acc(2, 2);
    acc.pixels = {0xFF000000, 0xFF0000FF, 0xFF000000, 0xFF0000FF};
    struct Case {
        double x, y;
        u32 blue;
    } cases[] = {
        {0.5, 0.5, 127},  {0.25, 0.0, 63}, {0.0, 0.0, 0},     {1.0, 0.7, 255},
        {-0.5, 0.0, 127}, {1.5, 0.0, 127}, {0.999, 1.9, 254},
    };
    // Results are cut, not rounded: halfway is 127.5 and gives 127, and x 0.999 is 4091 of 4096,
    // so 254.69 gives 254. At x -0.5 and 1.5 the outer neighbour is the mirrored column.
    for (const Case& c : cases) {
        u32 out = 0;
        acc.GetPixelBilinear(c.x, c.y, reinterpret_cast<u8*>(&out));
        EXPECT_EQ(out & 0xFF, c.blue) << c.x << "," << c.y;
        EXPECT_EQ(out >> 24, 0xFFu) << "alpha of equal neighbours stays";
    }
}

TEST(AccessorBilinear, MatchesReferenceOnRandomImage) {
    CountingAccessor acc(7, 5);
    std::mt19937 rng(3);
    for (u32& p : acc.pixels) p = rng();
    std::uniform_real_distribution<double> pos(-9.0, 14.0);
    for (int i = 0; i < 3000; ++i) {
        const double x = pos(rng), y = pos(rng);
        u32 out = 0;
        acc.GetPixelBilinear(x, y, reinterpret_cast<u8*>(&out));
        ASSERT_EQ(out, ReferenceBilinear(acc, x, y)) << x << "," << y;
    }
}

// With a fraction of 0 the pixel itself has the full weight, so nothing is lost to cutting, and
// the neighbour outside the last column or row counts for nothing.
TEST(AccessorBilinear, IntegerPositionsReturnThePixel) {
    CountingAccessor acc(6, 4);
    std::mt19937 rng(4);
    for (u32& p : acc.pixels) p = rng();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            u32 out = 0;
            acc.GetPixelBilinear(x, y, reinterpret_cast<u8*>(&out));
            EXPECT_EQ(out, acc.pixels[size_t(y) * 6 + x]);
        }
}

TEST(AccessorBilinear, FarAwayOrUndefinedPositionsStayInside) {
    CountingAccessor acc(3, 3);
    // No colour is expected here, just calls that return and reads inside the picture. Converting
    // such values to int directly is undefined: 3e9 is already beyond INT_MAX.
    for (double v : {1e300, -1e300, double(NAN), double(INFINITY), 3e9}) {
        u32 out = 0;
        acc.GetPixelBilinear(v, v, reinterpret_cast<u8*>(&out));
        acc.GetPixelBilinear(1.0, v, reinterpret_cast<u8*>(&out));
    }
    for (const RawRun& r : acc.reads) EXPECT_TRUE(r.x >= 0 && r.x < 3 && r.y >= 0 && r.y < 3);
}

// Line i of a window must hold row y + i, whatever was rotated.
void ExpectWindow(u8** lines, int x, int y, int w, int h) {
    // A failed ASSERT leaves this helper and not the calling test. The window must lie inside the
    // picture, since the expected columns and rows are not mapped.
    ASSERT_NE(lines, nullptr);
    for (int i = 0; i < h; ++i) {
        std::vector<int> cols;
        for (int c = 0; c < w; ++c) cols.push_back(x + c);
        std::vector<u32> expected;
        for (int c : cols) expected.push_back(At(c, y + i));
        ASSERT_EQ(Line(lines[i], w), expected) << "line " << i << " of window at row " << y;
    }
}

TEST(AccessorCache, ScrollingReadsOnlyNewRows) {
    CountingAccessor acc(20, 40);
    GfxFilter* me = Consumer(1);
    acc.Request(IntRect(0, 10, 20, 5), me);
    struct Step {
        int y;
        std::vector<int> rowsRead;
    } steps[] = {
        {10, {10, 11, 12, 13, 14}}, // first use
        {10, {}},                   // the same window again
        {11, {15}},                 // one down
        {10, {10}},                 // one up
        {13, {15, 16, 17}},         // three down, two lines kept
        {9, {9, 10, 11, 12}},       // four up, one line kept
        {30, {30, 31, 32, 33, 34}}, // a jump
    };
    // Each step starts from the window the step before left in the cache, so the order of the
    // table matters. From 10 to 13, rows 13 and 14 are kept and 15 to 17 read.
    for (const Step& s : steps) {
        acc.reads.clear();
        u8** lines = acc.GetLines(IntRect(0, s.y, 20, 5), me);
        EXPECT_EQ(acc.ReadRows(), s.rowsRead) << "window at " << s.y;
        ExpectWindow(lines, 0, s.y, 20, 5);
    }
}

TEST(AccessorCache, WalkingDownReadsEachRowOnce) {
    CountingAccessor acc(8, 50);
    GfxFilter* me = Consumer(1);
    const int r = 2;
    // The first window, rows -2 to 2, mirrors to rows 2, 1, 0, 1, 2 and costs five reads, though
    // two rows come twice: lines are kept by their place in the window asked for, not by picture
    // row.
    for (int y = 0; y < 50; ++y) {
        u8** lines = acc.GetLines(IntRect(0, y - r, 8, 2 * r + 1), me);
        ASSERT_NE(lines, nullptr);
        for (int i = 0; i < 2 * r + 1; ++i)
            ASSERT_EQ(Line(lines[i], 1)[0], At(0, BounceMirror(y - r + i, 50))) << y << " " << i;
    }
    // The first window reads 2r + 1 lines, every later one a single line.
    EXPECT_EQ(acc.reads.size(), size_t(2 * r + 1 + 49));
}

TEST(AccessorCache, ChangedColumnOrShapeRereads) {
    struct Case {
        IntRect second;
        size_t reads;
    } cases[] = {
        {IntRect(1, 10, 20, 5), 5}, // another column: nothing is reused
        {IntRect(0, 10, 12, 5), 0}, // narrower from the same column: the cached lines serve
        {IntRect(0, 10, 24, 5), 5}, // wider
        {IntRect(0, 10, 20, 6), 6}, // taller
        {IntRect(0, 11, 20, 4), 4}, // shorter: a new layout
    };
    for (const Case& c : cases) {
        // A new accessor per case, so each starts from the same cached window. No window crosses
        // an edge, so one row is one read. Another height drops even rows already held: 11 to 14
        // are all cached, yet the four-row window reads them again.
        CountingAccessor acc(30, 30);
        acc.GetLines(IntRect(0, 10, 20, 5), Consumer(1));
        acc.reads.clear();
        u8** lines = acc.GetLines(c.second, Consumer(1));
        EXPECT_EQ(acc.reads.size(), c.reads) << c.second.x << "," << c.second.y << " " << c.second.w;
        ExpectWindow(lines, c.second.x, c.second.y, c.second.w, c.second.h);
    }
}

TEST(AccessorCache, LinePointersNeedTheirFullWidth) {
    // One-pixel lines with many rows: here the pointers take more room than the lines themselves.
    CountingAccessor acc(1, 600);
    // With 8-byte pointers, 600 of them take 4800 bytes and the 600 pixels 2400, so room counted
    // at four bytes a pointer would fall short.
    ExpectWindow(acc.GetLines(IntRect(0, 0, 1, 600), Consumer(1)), 0, 0, 1, 600);
    ExpectWindow(acc.GetLines(IntRect(0, 1, 1, 599), Consumer(1)), 0, 1, 1, 599);
}

TEST(AccessorCache, ConsumersKeepSeparateCaches) {
    CountingAccessor acc(10, 40);
    GfxFilter* a = Consumer(1);
    GfxFilter* b = Consumer(2);
    acc.Request(IntRect(0, 10, 10, 5), a);
    acc.Request(IntRect(0, 30, 10, 5), b);
    // Rows 10 to 14 and 30 to 34 do not overlap, so in a shared cache the call for b would push
    // out the lines of a.
    acc.GetLines(IntRect(0, 10, 10, 5), a);
    acc.GetLines(IntRect(0, 30, 10, 5), b);
    acc.reads.clear();
    ExpectWindow(acc.GetLines(IntRect(0, 10, 10, 5), a), 0, 10, 10, 5);
    EXPECT_TRUE(acc.reads.empty());

    acc.Release(b);
    EXPECT_EQ(acc.GetRequestCount(), 1);
    ExpectWindow(acc.GetLines(IntRect(0, 10, 10, 5), a), 0, 10, 10, 5);
    EXPECT_TRUE(acc.reads.empty()) << "another consumer's release dropped this cache";
    ExpectWindow(acc.GetLines(IntRect(0, 30, 10, 5), b), 0, 30, 10, 5);
    EXPECT_EQ(acc.reads.size(), 5u) << "a released consumer starts afresh";

    // b took lines again above without a new Request, which did not raise the count, so this
    // release is the last one.
    acc.Release(a);
    EXPECT_EQ(acc.GetRequestCount(), 0);
    acc.reads.clear();
    acc.GetLines(IntRect(0, 10, 10, 5), a);
    EXPECT_EQ(acc.reads.size(), 5u) << "the last release frees every cache";
}

TEST(AccessorCache, ReleaseWithoutRequestDoesNotUnbalanceTheCount) {
    CountingAccessor acc(4, 4);
    // Were the count to drop to -1 here, the Request below would bring it to 0 instead of 1.
    acc.Release(Consumer(1));
    EXPECT_EQ(acc.GetRequestCount(), 0);
    acc.Request(IntRect(0, 0, 4, 4), Consumer(1));
    EXPECT_EQ(acc.GetRequestCount(), 1);
}

TEST(AccessorCache, EmptyRectangleGivesNoLines) {
    CountingAccessor acc(4, 4);
    EXPECT_EQ(acc.GetLines(IntRect(0, 0, 0, 3), Consumer(1)), nullptr);
    EXPECT_EQ(acc.GetLines(IntRect(0, 0, 3, 0), Consumer(1)), nullptr);
    EXPECT_EQ(acc.GetLinePtr(0, 0, -1, Consumer(1)), nullptr);
}

TEST(AccessorCache, ImpossibleWindowReportsFailure) {
    CountingAccessor acc(4, 4);
    // At four bytes a pixel this comes to nearly 2^64 bytes, more than a signed 64-bit size holds.
    // The later 2^28 by 2^20 window is 2^50 bytes, which can be counted but not allocated.
    EXPECT_EQ(acc.GetLines(IntRect(0, 0, INT_MAX, INT_MAX), Consumer(1)), nullptr);
    ExpectWindow(acc.GetLines(IntRect(0, 0, 4, 2), Consumer(1)), 0, 0, 4, 2);
    // A size that fits the arithmetic but no memory: the allocation itself fails, after the old
    // block was given up.
    EXPECT_EQ(acc.GetLines(IntRect(0, 0, 1 << 28, 1 << 20), Consumer(1)), nullptr);
    // The consumer can still be served afterwards.
    ExpectWindow(acc.GetLines(IntRect(0, 1, 4, 2), Consumer(1)), 0, 1, 4, 2);
}

TEST(AccessorCache, LinePtrIsTheFirstLineOfAOneRowWindow) {
    CountingAccessor acc(10, 10);
    // Column -1 is mapped as in GetLine, so cached lines hold mirrored margins too.
    u8* p = acc.GetLinePtr(-1, 3, 4, Consumer(1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Line(p, 4), Expected({1, 0, 1, 2}, 3));
}

TEST(AccessorWrite, BufferedLineReachesWriteRunOnFlush) {
    CountingAccessor acc(10, 10);
    u8* line = acc.GetWriteLine(2, 3, 4);
    ASSERT_NE(line, nullptr);
    const u32 values[4] = {1, 2, 3, 4};
    std::memcpy(line, values, sizeof values);
    // The line is filled in memory; WriteRun sees nothing until FlushWrite, which then also clears
    // what is pending.
    EXPECT_TRUE(acc.writes.empty());
    acc.FlushWrite();
    EXPECT_EQ(acc.writes, std::vector<RawRun>({{2, 3, 4}}));
    EXPECT_EQ(acc.written, std::vector<u32>({1, 2, 3, 4}));
    acc.FlushWrite();
    EXPECT_EQ(acc.writes.size(), 1u) << "nothing pending, nothing written";
}

TEST(AccessorWrite, BufferServesLongerLinesToo) {
    CountingAccessor acc(100000, 1);
    // First a short line, then one that needs 280000 bytes, then a short one again, which must be
    // written with its own width of 5 and not that of the longer line before.
    for (int w : {10, 70000, 5}) {
        u8* line = acc.GetWriteLine(0, 0, w);
        ASSERT_NE(line, nullptr);
        std::memset(line, 0xAB, size_t(w) * 4);
        acc.FlushWrite();
        EXPECT_EQ(acc.writes.back(), (RawRun{0, 0, w}));
        EXPECT_EQ(acc.written.back(), 0xABABABABu);
    }
}

TEST(AccessorWrite, PixelAndLineWritesGoStraightToWriteRun) {
    CountingAccessor acc(10, 10);
    const u32 p = 0x11223344, line[3] = {5, 6, 7};
    // No FlushWrite follows: both calls reach WriteRun at once and in the order made.
    acc.PutPixel(4, 5, &p);
    acc.WriteLine(1, 2, 3, line);
    EXPECT_EQ(acc.writes, std::vector<RawRun>({{4, 5, 1}, {1, 2, 3}}));
    EXPECT_EQ(acc.written, std::vector<u32>({0x11223344, 5, 6, 7}));
}

} // namespace
