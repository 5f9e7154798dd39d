/*
 * Tests an image cache that is limited by a byte budget and a minimum count: how it sizes images,
 * which entry it evicts, how it finds an entry by filter setting and size, and who owns the
 * images. Each test builds its own cache and fills it with images tagged in their first pixel,
 * then reads the tags back from the newest entry down to see which ones survived. A budget of 0
 * turns eviction off, which the tests of lookup and access use to keep all their entries.
 */
#include "engine/history/kelimagecache.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 32-bit image of w x h whose first pixel carries a tag, so tests can tell entries apart.
KelImage* Tagged(u32 w, u32 h, u32 tag) {
    KelImage* image = new KelImage(w, h, PF_ARGB32);
    image->SetPixel(0, 0, tag);
    return image;
}

u32 TagOf(const KelImage* image) {
    // A null image gives 0, so real tags start at 1 and 0 can stand for a miss.
    return image ? image->GetPixel(0, 0) : 0;
}

// Tags of the entries from the newest down.
std::vector<u32> Tags(const KelImageCache& cache) {
    std::vector<u32> tags;
    // GetFromTop returns null past the last entry, which ends the loop.
    for (u32 i = 0; cache.GetFromTop(i); ++i) tags.push_back(TagOf(cache.GetFromTop(i)));
    return tags;
}

// A side in pixels, not a byte count. Used as the width, it makes an image of height 1000 take
// 4,000,000 bytes and one of height 3000 take 12,000,000.
constexpr u32 kFourMB = 1000; // 1000 x 1000 x 4 bytes

TEST(KelImageCache, ImageBytesCountsWholeBytesPerPixel) {
    struct Case {
        u32 w, h, format;
        u64 bytes;
    };
    const Case cases[] = {
        {1000, 1000, PF_ARGB32, 4000000},
        {1000, 1000, PF_GRAY8, 1000000},
        {10, 3, PF_RGB24, 90},
        {10, 3, 7, 30}, // 1 bit still counts a byte
        {3, 2, 24, 36}, // 48 bits
        {0, 5, PF_ARGB32, 0},
        // Past 4 GiB the count must not wrap.
        {70000, 70000, PF_ARGB32, 19600000000ull},
    };
    for (const Case& c : cases) {
        // The sides are set by hand on an image made from a format alone, so the 70000 x 70000
        // case allocates no 19.6 GB. Its pixel count, 4,900,000,000, is already past 32 bits
        // before the four bytes per pixel come in.
        KelImage header(c.format);
        header.width = c.w;
        header.height = c.h;
        EXPECT_EQ(KelImageCache::ImageBytes(header), c.bytes) << c.w << "x" << c.h << " format " << c.format;
    }
}

TEST(KelImageCache, EvictsTheOldestUnderTheBudget) {
    struct Case {
        const char* what;
        u64 budget;
        u32 minimum;
        std::vector<u32> heights; // images kFourMB wide, 4000 bytes a row; tagged 1, 2, 3 ...
        std::vector<u32> kept;    // tags, newest first
        u64 bytesUsed;
    };
    // The incoming image counts towards the budget: with 8,000,000 bytes held, another 4,000,000
    // would make 12,000,000, so tag 1 goes and 8,000,000 remain. The minimum includes the new
    // image too. With minimum 2, one old entry stays beside it although the two take 24,000,000
    // bytes.
    const Case cases[] = {
        {"a third 4 MB image pushes out the oldest", 10000000, 1, {1000, 1000, 1000}, {3, 2}, 8000000},
        {"a 12 MB image alone pushes out both", 10000000, 1, {1000, 1000, 3000}, {3}, 12000000},
        {"minimum 2 keeps the newest old entry over budget",
         10000000,
         2,
         {3000, 3000, 3000},
         {3, 2},
         24000000},
        {"minimum 0 counts as 1", 10000000, 0, {3000, 3000}, {2}, 12000000},
        {"budget 0 stores everything", 0, 1, {3000, 3000, 3000}, {3, 2, 1}, 36000000},
        {"exactly the budget fits", 8000000, 1, {1000, 1000}, {2, 1}, 8000000},
    };
    for (const Case& c : cases) {
        KelImageCache cache(c.budget, c.minimum);
        u32 tag = 0;
        // Passing false hands the image over to the cache, so the test does not delete it.
        for (u32 h : c.heights) ASSERT_TRUE(cache.Add(Tagged(kFourMB, h, ++tag), false, nullptr));
        EXPECT_EQ(Tags(cache), c.kept) << c.what;
        EXPECT_EQ(cache.BytesUsed(), c.bytesUsed) << c.what;
    }
}

TEST(KelImageCache, FindRefreshesTheUseStamp) {
    KelImageCache cache(10000000, 1);
    cache.Add(Tagged(kFourMB, 1000, 1), false, new FilterSetting(7, "A=1"));
    cache.Add(Tagged(kFourMB, 1000, 2), false, new FilterSetting(8, "B=1"));
    // The hit makes tag 1 the more recently used entry. The third image needs room, and tag 2 is
    // evicted although it was added later.
    EXPECT_EQ(TagOf(cache.Find(FilterSetting(7, "A=1"), 0, 0)), 1u);
    cache.Add(Tagged(kFourMB, 1000, 3), false, nullptr);
    // The found entry was used last, so the other one went.
    EXPECT_EQ(TagOf(cache.Find(FilterSetting(7, "A=1"), 0, 0)), 1u);
    EXPECT_EQ(cache.Find(FilterSetting(8, "B=1"), 0, 0), nullptr);
    EXPECT_EQ(cache.Count(), 2u);
}

TEST(KelImageCache, FindMatchesIdHashAndTheGivenSizes) {
    KelImageCache cache(0, 1);
    cache.Add(Tagged(40, 30, 1), false, new FilterSetting(7, "A=1"));
    cache.Add(Tagged(80, 60, 2), false, new FilterSetting(7, "A=1"));
    cache.Add(Tagged(40, 30, 3), false, new FilterSetting(9, "A=1"));
    cache.Add(Tagged(40, 30, 4), false, nullptr);

    // Same id and hash as the stored settings but another text, to show that the text itself is
    // not compared.
    FilterSetting forged(7, "something else");
    forged.paramsHash = FilterSetting(7, "A=1").paramsHash;
    struct Case {
        FilterSetting key;
        u32 w, h;
        u32 tag; // 0: no hit
    };
    // The 80 x 30 case misses although both numbers occur in the cache: 80 belongs to entry 2 and
    // 30 to entry 1, and the sizes given must match within one entry.
    const Case cases[] = {
        {FilterSetting(7, "A=1"), 0, 0, 1}, // the first in list order
        {FilterSetting(7, "A=1"), 80, 60, 2},
        {FilterSetting(7, "A=1"), 80, 0, 2}, // width 0 or height 0 is not compared
        {FilterSetting(7, "A=1"), 0, 60, 2},
        {FilterSetting(7, "A=1"), 80, 30, 0},
        {FilterSetting(9, "A=1"), 40, 30, 3},
        {FilterSetting(7, "A=2"), 0, 0, 0},
        {FilterSetting(), 0, 0, 0}, // the empty setting finds no unkeyed entry
        {forged, 80, 60, 2},        // only the hash stands for the text
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagOf(cache.Find(c.key, c.w, c.h)), c.tag) << c.key.filterId << " " << c.key.params.Text();
}

TEST(KelImageCache, CopiesWhenAskedAndTakesOverOtherwise) {
    KelImageCache cache(0, 1);
    KelImage mine(4, 4, PF_ARGB32);
    mine.Fill(0xFF112233);
    // The image lives on the stack, so the cache must copy it; taking it over would end in freeing
    // memory that was never on the heap.
    ASSERT_TRUE(cache.Add(&mine, true, nullptr));
    mine.Fill(0xFF000000);
    ASSERT_NE(cache.GetFromTop(0), &mine);
    EXPECT_EQ(cache.GetFromTop(0)->GetPixel(3, 3), 0xFF112233u);
    // 4 x 4 pixels of 4 bytes.
    EXPECT_EQ(cache.BytesUsed(), 64u);

    KelImage* given = Tagged(2, 2, 5);
    ASSERT_TRUE(cache.Add(given, false, nullptr));
    EXPECT_EQ(cache.GetFromTop(0), given);
    // A null image is refused and leaves the count as it was.
    EXPECT_FALSE(cache.Add(nullptr, false, new FilterSetting(1, "x")));
    EXPECT_EQ(cache.Count(), 2u);
}

TEST(KelImageCache, TopAccessAndPop) {
    KelImageCache cache(0, 1);
    for (u32 tag = 1; tag <= 3; ++tag) cache.Add(Tagged(10, 10, tag), false, nullptr);
    EXPECT_EQ(TagOf(cache.GetFromTop(0)), 3u);
    EXPECT_EQ(TagOf(cache.GetFromTop(2)), 1u);
    EXPECT_EQ(cache.GetFromTop(3), nullptr);

    // PopTop passes ownership to the caller, who must delete the image. Each one takes 400 bytes,
    // so 1200 fall to 800.
    KelImage* top = cache.PopTop();
    EXPECT_EQ(TagOf(top), 3u);
    delete top;
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(cache.BytesUsed(), 800u);
    delete cache.PopTop();
    delete cache.PopTop();
    EXPECT_EQ(cache.PopTop(), nullptr);
    EXPECT_EQ(cache.BytesUsed(), 0u);
}

TEST(KelImageCache, ClearThenAddCountsOnlyTheNewImage) {
    KelImageCache cache(10000000, 1);
    cache.Add(Tagged(kFourMB, 1000, 1), false, nullptr);
    cache.Add(Tagged(kFourMB, 1000, 2), false, nullptr);
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.BytesUsed(), 0u);
    // If Clear left the old 8,000,000 bytes in the total, this image would appear to push the
    // cache over its budget and the sum below would be wrong.
    cache.Add(Tagged(kFourMB, 1000, 3), false, nullptr);
    EXPECT_EQ(cache.BytesUsed(), 4000000u);
}

TEST(KelImageCache, SetLimitsEvictsAtOnce) {
    KelImageCache cache(0, 1);
    for (u32 tag = 1; tag <= 4; ++tag) cache.Add(Tagged(kFourMB, 1000, tag), false, nullptr);
    // Four images hold 16,000,000 bytes. Dropping the two oldest leaves 8,000,000, which fits into
    // 9,000,000.
    cache.SetLimits(9000000, 1);
    EXPECT_EQ(Tags(cache), (std::vector<u32>{4, 3}));
    EXPECT_EQ(cache.ByteBudget(), 9000000u);
    cache.SetLimits(1, 0);
    EXPECT_EQ(cache.MinimumCount(), 1u);
    // Eviction stops one below the minimum count, making room for an entry to come.
    EXPECT_EQ(Tags(cache), std::vector<u32>{});
}

TEST(KelImageCache, EvictOldestTakesTheSmallestStamp) {
    KelImageCache cache(0, 1);
    cache.Add(Tagged(10, 10, 1), false, new FilterSetting(1, ""));
    cache.Add(Tagged(10, 10, 2), false, new FilterSetting(2, ""));
    cache.Add(Tagged(10, 10, 3), false, new FilterSetting(3, ""));
    // Find renews the stamp of tag 1 but does not move it in the list. Tag 2 now has the smallest
    // stamp and goes first, while the order from the newest down stays 3, 1.
    cache.Find(FilterSetting(1, ""), 0, 0);
    cache.EvictOldest();
    EXPECT_EQ(Tags(cache), (std::vector<u32>{3, 1}));
    cache.EvictOldest();
    cache.EvictOldest();
    cache.EvictOldest(); // empty: nothing happens
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.BytesUsed(), 0u);
}

} // namespace
