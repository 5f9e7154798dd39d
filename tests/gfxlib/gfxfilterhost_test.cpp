/*
 * Exercises the images a filter host hands out: built-in textures loaded by index or name,
 * pictures embedded in memory, and the white placeholder given when there is nothing to decode.
 * The images live in a cache shared by the hosts of the process, so the tests count hosts, entries
 * and decodes to see when it shares, keeps and drops them. Images loaded by name stay until the
 * last host is gone, while embedded pictures go with their last release. Expected texture pixels
 * come from reading the store and decoding it apart from the host. The last tests use a host with
 * a fake decoder, so that scaling and alpha can be checked against one known colour.
 */
#include "gfxlib/gfxfilterhost.h"

#include "gfxlib/accessorkelimage.h"
#include "image/builtintextures.h"
#include "image/kelfile.h"
#include "image/kelimage.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// Counts every decode of every host, so that tests see when the shared cache decodes again.
std::atomic<int> gDecodes{0};

class CountingHost : public GfxFilterHost {
public:
    ImageAccessor* GetInput(int) override { return nullptr; }
    // The count rises only when a host really decodes; a request answered from the cache does not
    // pass through here.
    KelImage* DecodeImage(const void* data, unsigned size) override {
        ++gDecodes;
        return GfxFilterHost::DecodeImage(data, size);
    }
};

// Decodes one marker picture as a uniform colour; anything else does not decode.
class UniformPictureHost : public GfxFilterHost {
public:
    // Recognised by its address and size, not by its bytes, so callers have to pass this very
    // array; a copy would not decode.
    static inline const u8 kMarker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    u32 colour = 0;
    // The sides differ, so a mix-up of width and height would show.
    u32 width = 4, height = 3;

    ImageAccessor* GetInput(int) override { return nullptr; }
    KelImage* DecodeImage(const void* data, unsigned size) override {
        if (data != kMarker || size != sizeof kMarker) return nullptr;
        auto* image = new KelImage(width, height, PF_ARGB32);
        image->Fill(colour);
        return image;
    }
};

// The cache is process-wide: these tests need every host of other tests gone.
class HostResourcesTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so a leftover host gives one clear
    // failure instead of a run of wrong counts.
    void SetUp() override { ASSERT_EQ(GfxFilterHost::GetHostCount(), 0u); }
    // Runs after the body's local hosts are destroyed, so both counts must be back at 0; an image
    // that outlived the last host would fail here.
    void TearDown() override {
        EXPECT_EQ(GfxFilterHost::GetHostCount(), 0u);
        EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 0u);
    }
};

// Reads a whole entry of the built-in texture store. Each call opens a store of its own and closes
// the file before that store is destroyed. A missing entry records a failure and gives an empty
// vector.
std::vector<u8> ReadStoreEntry(const char* name) {
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    KelFile* f = store->OpenRead(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that has to return one.
    EXPECT_NE(f, nullptr) << name;
    if (!f) return {};
    std::vector<u8> bytes(size_t(f->GetSize()));
    EXPECT_EQ(f->Read(bytes.data(), u32(bytes.size())), bytes.size());
    f->Close();
    return bytes;
}

// The decode the engine's codec layer would make, independent of the host's own decoder choice.
KelImage* DecodeDirectly(const std::vector<u8>& bytes) {
    // Registers the codecs if nothing has done so yet, so the result does not depend on whether a
    // host has decoded before.
    if (GetCodecCount() == 0) RegisterAllCodecs();
    return LoadKelImageFromMemory(bytes.data(), bytes.size(), PF_ARGB32);
}

// Reaches the pixels behind an accessor. Null comes back for a null accessor and for one of
// another type.
KelImage* ImageOf(ImageAccessor* accessor) {
    auto* kel = dynamic_cast<KelImageAccessor*>(accessor);
    return kel ? kel->GetImage() : nullptr;
}

// Each channel within tolerance of the value's.
bool AllPixelsNear(const KelImage& image, u32 value, int tolerance) {
    for (u32 y = 0; y < image.height; ++y)
        for (u32 x = 0; x < image.width; ++x) {
            // The channels are subtracted as int below, because unsigned values would wrap: 0x32
            // against 0x33 has to give a distance of 1.
            const u32 p = image.GetPixel(i32(x), i32(y));
            for (int shift = 0; shift < 32; shift += 8)
                if (std::abs(int((p >> shift) & 0xFF) - int((value >> shift) & 0xFF)) > tolerance)
                    return false;
        }
    return true;
}

// Compares whole values, alpha included, and stops at the first mismatch. An image without pixels
// passes, so its size needs a check of its own.
bool AllPixelsAre(const KelImage& image, u32 value) {
    for (u32 y = 0; y < image.height; ++y)
        for (u32 x = 0; x < image.width; ++x)
            if (image.GetPixel(i32(x), i32(y)) != value) return false;
    return true;
}

TEST_F(HostResourcesTest, EveryTextureArrivesWithItsOwnSizeAndPixels) {
    CountingHost host;
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        // The path comes without an extension, while the entries of the store end in .jpg.
        const String entry = GfxFilterHost::GetTexturePath(i) + ".jpg";
        std::unique_ptr<KelImage> expected(DecodeDirectly(ReadStoreEntry(entry.Text())));
        ASSERT_NE(expected, nullptr);

        // A zero for each side asks for the picture's own size.
        ImageAccessor* texture = host.GetTextureImage(unsigned(i), 0, 0);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->GetWidth(), int(expected->width));
        ASSERT_EQ(texture->GetHeight(), int(expected->height));
        KelImage* got = ImageOf(texture);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->format, u32(PF_ARGB32));
        bool same = true, uniform = true;
        const u32 first = got->GetPixel(0, 0);
        for (u32 y = 0; y < expected->height && same; ++y)
            for (u32 x = 0; x < expected->width && same; ++x) {
                const u32 p = got->GetPixel(i32(x), i32(y));
                // The host's images are opaque, so the reference gets full alpha before it is
                // compared.
                same = p == (expected->GetPixel(i32(x), i32(y)) | 0xFF000000u);
                uniform = uniform && p == first;
            }
        EXPECT_TRUE(same);
        // A placeholder would be uniform white.
        EXPECT_FALSE(uniform);
    }
}

TEST_F(HostResourcesTest, TexturesAreSharedPerSizeAndScaledWhenAsked) {
    CountingHost a, b;
    ImageAccessor* big = a.GetTextureImage(3, 512, 512);
    ASSERT_NE(big, nullptr);
    // The same pointer means the same cache entry. Index 3, the name with or without .jpg, and the
    // name in another letter case all lead to it, from either host.
    EXPECT_EQ(b.GetTextureImage(3, 512, 512), big);
    EXPECT_EQ(a.LoadResourceImage("textures\\Cracks.jpg", 512, 512), big);
    EXPECT_EQ(a.LoadResourceImage("TEXTURES\\cracks", 512, 512), big);
    EXPECT_EQ(big->GetWidth(), 512);
    EXPECT_EQ(big->GetHeight(), 512);

    // Size is part of what identifies an entry, so the smaller texture is a second image beside
    // the first.
    ImageAccessor* small = b.GetTextureImage(3, 256, 256);
    EXPECT_NE(small, big);
    EXPECT_EQ(small->GetWidth(), 256);
    EXPECT_TRUE(AllPixelsAre(*ImageOf(small), ImageOf(small)->GetPixel(0, 0)) == false);
}

TEST_F(HostResourcesTest, ThreadsShareOneDecodeOfATexture) {
    // Holds the host count above 0 throughout. Without it the cache could empty between two
    // threads, whose hosts end with them, and a texture would be decoded again.
    CountingHost keeper;
    const int before = gDecodes;
    constexpr int kThreads = 8;
    // One slot per thread, all made before the threads start, so they write without a lock and
    // nothing is reallocated under them.
    std::vector<ImageAccessor*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&got, t] {
            CountingHost host;
            // Odd threads ask for texture 1 and even ones for 5, so slot t has to equal slot t %
            // 2. The thread holds its own copy of t, as the loop goes on changing the original.
            got[size_t(t)] = host.GetTextureImage(t % 2 ? 1 : 5, 64, 48);
        });
    // Joined before any check: only then may the slots be read, and a failed ASSERT that left a
    // thread unjoined would end the process.
    for (std::thread& t : threads) t.join();
    // Eight requests for two textures make two decodes, so a thread that arrives while another
    // loads the same texture must not decode it as well.
    EXPECT_EQ(gDecodes - before, 2);
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_NE(got[size_t(t)], nullptr);
        EXPECT_EQ(got[size_t(t)], got[size_t(t % 2)]);
    }
    EXPECT_NE(got[0], got[1]);
    // The hosts of the threads are gone; the one left keeps the images loaded by name alive.
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 2u);
    EXPECT_EQ(got[0]->GetWidth(), 64);
    EXPECT_EQ(got[0]->GetHeight(), 48);
}

TEST_F(HostResourcesTest, ImagesLoadedByNameOutliveReleasesUntilTheLastHost) {
    int decodes = gDecodes;
    {
        // Outlives filterHost below, so the number of hosts does not fall to 0 when that one goes,
        // and the cache stays.
        CountingHost keeper;
        ImageAccessor* texture = nullptr;
        {
            CountingHost filterHost;
            texture = filterHost.GetTextureImage(0, 32, 32);
            // More releases than loads: the list keeps its own reference all the same.
            GfxFilterHost::ReleaseImage(texture);
            GfxFilterHost::ReleaseImage(texture);
        }
        EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 1u);
        EXPECT_EQ(ImageOf(texture)->width, 32u);
        EXPECT_EQ(keeper.GetTextureImage(0, 32, 32), texture);
        // Counted from before the first load, so keeper's request was served from the cache.
        EXPECT_EQ(gDecodes - decodes, 1);
    }
    // The last host takes the named images with it, so an accessor must not be kept past that
    // point.
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 0u);

    // A new first host opens the store again and decodes anew.
    decodes = gDecodes;
    CountingHost again;
    ImageAccessor* texture = again.GetTextureImage(0, 32, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(gDecodes - decodes, 1);
    // Not plain white, so the picture itself was loaded again and not the placeholder.
    EXPECT_FALSE(AllPixelsAre(*ImageOf(texture), 0xFFFFFFFFu));
}

TEST_F(HostResourcesTest, EmbeddedPicturesAreCountedAndFreedAtTheLastRelease) {
    const std::vector<u8> jpeg = ReadStoreEntry("textures\\Sandstone 2.jpg");
    // Builds a record of a four-byte length, low byte first, followed by the picture. A length of
    // 0x1234 would be stored as 34 12 00 00.
    std::vector<u8> record(4 + jpeg.size());
    const u32 n = u32(jpeg.size());
    for (int i = 0; i < 4; ++i) record[size_t(i)] = u8(n >> (8 * i));
    std::copy(jpeg.begin(), jpeg.end(), record.begin() + 4);

    CountingHost host;
    // With size 0 the length is read from the first word of the record, and the picture starts
    // after it.
    ImageAccessor* byRecord = host.GetResourceImage(record.data(), 40, 30, 0);
    // With a size given, the pointer leads to the picture itself. Both calls reach the same bytes,
    // so they share one entry with two references.
    ImageAccessor* bySize = host.GetResourceImage(record.data() + 4, 40, 30, n);
    ASSERT_NE(byRecord, nullptr);
    EXPECT_EQ(byRecord, bySize);
    EXPECT_EQ(byRecord->GetWidth(), 40);
    EXPECT_FALSE(AllPixelsAre(*ImageOf(byRecord), 0xFFFFFFFFu));
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 1u);
    // Two loads need two releases. The entry then goes while the host is still alive, unlike an
    // image loaded by name.
    GfxFilterHost::ReleaseImage(byRecord);
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 1u);
    GfxFilterHost::ReleaseImage(bySize);
    EXPECT_EQ(GfxFilterHost::GetCachedImageCount(), 0u);
    // Already gone, or never cached: ignored.
    GfxFilterHost::ReleaseImage(bySize);
    GfxFilterHost::ReleaseResourceImage(nullptr, 1);
}

TEST_F(HostResourcesTest, MissingNamesAndBrokenPicturesGiveTheWhitePlaceholder) {
    CountingHost host;
    ImageAccessor* missing = host.LoadResourceImage("textures\\Velvet", 0, 0);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetWidth(), 256);
    EXPECT_EQ(missing->GetHeight(), 256);
    EXPECT_TRUE(AllPixelsAre(*ImageOf(missing), 0xFFFFFFFFu));

    const u8 garbage[] = {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37, 0x00, 0x00};
    ImageAccessor* broken = host.GetResourceImage(garbage, 20, 0, sizeof garbage);
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetWidth(), 20);
    // The width asked for is kept, and the side left at 0 becomes 256, as there is no picture to
    // take it from.
    EXPECT_EQ(broken->GetHeight(), 256);
    EXPECT_TRUE(AllPixelsAre(*ImageOf(broken), 0xFFFFFFFFu));
    GfxFilterHost::ReleaseImage(broken);

    // A record whose length word is 0 holds nothing to decode, and nothing after it is read.
    const u8 emptyRecord[4] = {0, 0, 0, 0};
    ImageAccessor* empty = host.GetResourceImage(emptyRecord, 0, 0, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetWidth(), 256);
    EXPECT_TRUE(AllPixelsAre(*ImageOf(empty), 0xFFFFFFFFu));
    GfxFilterHost::ReleaseImage(empty);
}

TEST_F(HostResourcesTest, CreateImageScalesEachSideThatIsAsked) {
    struct Case {
        unsigned w, h, wantW, wantH;
    };
    // The picture is 4 by 3, and each side is set on its own without keeping the proportions: 10,
    // 0 gives 10 by 3, and 0, 7 gives 4 by 7.
    const Case cases[] = {
        {0, 0, 4, 3}, {10, 0, 10, 3}, {0, 7, 4, 7}, {10, 7, 10, 7}, {2, 2, 2, 2},
    };
    UniformPictureHost host;
    host.colour = 0x00336699; // transparent in the picture, opaque in the result
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // CreateImage hands over an image that the test has to free, unlike the accessors above,
        // which belong to the cache.
        std::unique_ptr<KelImage> image(host.CreateImage(UniformPictureHost::kMarker, c.w, c.h, 8));
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->format, u32(PF_ARGB32));
        EXPECT_EQ(image->width, c.wantW);
        EXPECT_EQ(image->height, c.wantH);
        // Resampling may round a uniform colour by one step, never the alpha.
        EXPECT_TRUE(AllPixelsNear(*image, 0xFF336699u, 1));
        // The check above would let an alpha of 0xFE through, so alpha is tested again without
        // tolerance.
        bool opaque = true;
        for (u32 y = 0; y < image->height; ++y)
            for (u32 x = 0; x < image->width; ++x)
                opaque = opaque && image->GetPixel(i32(x), i32(y)) >> 24 == 0xFF;
        EXPECT_TRUE(opaque);
    }
    // Null data leads to the placeholder as well, again with 256 for the side left at 0.
    std::unique_ptr<KelImage> white(host.CreateImage(nullptr, 100, 0, 0));
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->width, 100u);
    EXPECT_EQ(white->height, 256u);
    EXPECT_TRUE(AllPixelsAre(*white, 0xFFFFFFFFu));
}

TEST_F(HostResourcesTest, ResourceAlphaStretchesTheBlueChannel) {
    struct Case {
        u32 blue, alpha;
    };
    // The rows fit (blue - 32) * 4 / 3, cut to a whole number and held within 0 to 255: 128 gives
    // 96 * 4 / 3 = 128, 223 gives 254.67 and so 254, and 224 gives 256, held at 255.
    const Case cases[] = {{0, 0}, {16, 0}, {32, 0}, {33, 1}, {128, 128}, {223, 254}, {224, 255}, {240, 255}};
    UniformPictureHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blue);
        // Red and green stay fixed while blue varies, so an alpha taken from either of them would
        // not follow the rows.
        host.colour = 0xFFEEDD00u | c.blue;
        // A 24-bit target: it becomes ARGB32, its colours kept.
        KelImage target(5, 2, PF_RGB24);
        target.Fill(0xFF102030);
        EXPECT_TRUE(host.ApplyResourceAlpha(&target, UniformPictureHost::kMarker, 8));
        EXPECT_EQ(target.format, u32(PF_ARGB32));
        // A 24-bit pixel has no place for the alpha given to Fill, so the alpha found here comes
        // from the picture's blue.
        EXPECT_TRUE(AllPixelsAre(target, c.alpha << 24 | 0x102030u));
    }
}

} // namespace
