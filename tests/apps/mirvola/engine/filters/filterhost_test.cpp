/*
 * Exercises the object through which a filter reaches its surroundings. It hands out numbered
 * inputs laid over the source image, carries progress one way and the cancel flag the other
 * between two threads, and decodes pictures held in memory. Inputs belong to the current source,
 * so setting another source comes before asking for them again.
 */
#include "engine/filters/filterhost.h"
#include "imagecodec/codecregistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

TEST(FilterHost, InputsAreMadeOnFirstUseOverTheSourceAndDroppedWithIt) {
    KelImage source(5, 3, PF_ARGB32);
    source.Fill(0xFF112233u);
    FilterHost host;
    host.SetSourceImage(&source);
    EXPECT_EQ(host.GetInput(-1), nullptr);
    auto* second = static_cast<KelImageAccessor*>(host.GetInput(2));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetImage(), &source);
    EXPECT_EQ(second->GetFlags(), 2u);
    EXPECT_EQ(second->GetWidth(), 5);
    EXPECT_EQ(second->GetHeight(), 3);
    // Asking again for the same number gives the same accessor, so a caller may fetch it
    // repeatedly without making a new one.
    EXPECT_EQ(host.GetInput(2), second);
    auto* first = static_cast<KelImageAccessor*>(host.GetInput(0));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    u32 pixel = 0;
    first->GetPixel(4, 2, &pixel);
    EXPECT_EQ(pixel, 0xFF112233u);

    KelImage other(2, 2, PF_ARGB32);
    // The accessors fetched above are not touched after this call, because they go with the old
    // source.
    host.SetSourceImage(&other);
    auto* again = static_cast<KelImageAccessor*>(host.GetInput(0));
    EXPECT_EQ(again->GetImage(), &other);
    EXPECT_EQ(again->GetWidth(), 2);
}

TEST(FilterHost, ProgressAndCancelCrossThreads) {
    FilterHost host;
    EXPECT_FALSE(host.MustCancel());
    EXPECT_EQ(host.GetHostValue(), 0);
    std::thread worker([&] {
        for (int line = 0; line <= 100; line++) host.Progress(float(line) / 100.0f, line);
        while (!host.MustCancel()) std::this_thread::yield();
    });
    host.SetCancel(true);
    worker.join();
    EXPECT_TRUE(host.GetCancel());
    EXPECT_FLOAT_EQ(float(host.GetProgress()), 1.0f);
    EXPECT_EQ(host.GetProgressLine(), 100);
    host.ResetProgress();
    EXPECT_EQ(host.GetProgress(), 0.0);
    EXPECT_EQ(host.GetProgressLine(), 0);
}

// A 2 x 1 RGB picture: red, then 0x102030.
const unsigned char kTwoPixelPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D,
                                      0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
                                      0x08, 0x02, 0x00, 0x00, 0x00, 0x7B, 0x40, 0xE8, 0xDD, 0x00, 0x00, 0x00,
                                      0x0F, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x20,
                                      0xA0, 0x60, 0x00, 0x00, 0x06, 0xA1, 0x01, 0x60, 0x89, 0x2B, 0x88, 0x15,
                                      0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

TEST(FilterHost, DecodesPicturesHeldInMemoryIntoArgb32) {
    // The codec list is global, so the test fills it only when it is empty and then empties it
    // again at the end.
    const bool registered = GetCodecCount() == 0;
    if (registered) RegisterAllCodecs();
    FilterHost host;
    std::unique_ptr<KelImage> image(host.DecodeImage(kTwoPixelPng, sizeof kTwoPixelPng));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format, u32(PF_ARGB32));
    ASSERT_EQ(image->width, 2u);
    ASSERT_EQ(image->height, 1u);
    EXPECT_EQ(image->GetPixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(image->GetPixel(1, 0) & 0xFFFFFFu, 0x102030u);
    // What is not a picture decodes to nothing; the framework then gives a placeholder.
    EXPECT_EQ(host.DecodeImage(nullptr, 10), nullptr);
    EXPECT_EQ(host.DecodeImage(kTwoPixelPng, 0), nullptr);
    // Twenty bytes end inside the PNG header, after the width and before the height, so this is a
    // cut picture and not merely foreign data.
    EXPECT_EQ(host.DecodeImage(kTwoPixelPng, 20), nullptr);
    std::unique_ptr<KelImage> made(host.CreateImage(kTwoPixelPng, 0, 0, sizeof kTwoPixelPng));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->width, 2u);
    // The whole value is compared here, alpha included: a picture stored without alpha comes out
    // opaque.
    EXPECT_EQ(made->GetPixel(1, 0), 0xFF102030u);
    if (registered) DeleteAllCodecs();
}

} // namespace
