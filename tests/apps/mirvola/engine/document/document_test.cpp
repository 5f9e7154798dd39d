/*
 * Checks a document from load to save: building its image set, sharing the images over a
 * connection pair, making scaled copies, and writing the picture back. Most tests write a picture
 * with a known pixel formula into a temporary folder, load it, act on the document, then compare
 * its images, its answers and what the host recorded. The host receives progress, status and log
 * calls and also owns both connection ends, so a document has to be destroyed before its host.
 * Loading leaves the result and composited images white and saving writes the composited one, so
 * tests that need known saved pixels fill that image first.
 */
#include "engine/document/document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document_test_support.h"
#include "image/kelimage.h"
#include "imagecodec/imageload.h"

namespace {

// GoogleTest builds a new fixture for each test, so the folder and the recorded calls start empty.
// Documents are locals of the test bodies and so die before the host member they point to.
class DocumentTest : public testing::Test {
protected:
    void SetUp() override { EnsureCodecs(); }

    // Uses EXPECT because ASSERT needs a function returning void. After a failed load the caller
    // still gets a document, with the logged messages in the test output.
    std::unique_ptr<Document> Open(const std::string& path) {
        auto doc = std::make_unique<Document>(&host, 64, 64);
        EXPECT_TRUE(doc->LoadFile(path.c_str())) << host.AllLogs();
        return doc;
    }

    // Compares whole ARGB values, alpha included, and stops at the first difference. An image with
    // no pixels passes, so callers check the size separately where it matters.
    static bool AllPixels(const KelImage& image, u32 value) {
        for (u32 y = 0; y < image.height; ++y)
            for (u32 x = 0; x < image.width; ++x)
                if (image.GetPixel(i32(x), i32(y)) != value) return false;
        return true;
    }

    TempDir dir;
    RecordingHost host;
};

TEST_F(DocumentTest, LoadingBuildsTheImageSet) {
    const std::string path = MakePatternPng(dir, "in.png", 23, 17);
    auto doc = Open(path);
    EXPECT_EQ(doc->GetFormat(), String("png"));
    EXPECT_EQ(doc->GetFileName(), String(path.c_str()));
    EXPECT_FALSE(doc->NeedsSave());
    // These four share the size of the file and are held as ARGB32, whatever the file's own format
    // was.
    for (KelImage* image : {&doc->Original(), &doc->Filtered(), &doc->Result(), &doc->Composited()}) {
        EXPECT_EQ(image->width, 23u);
        EXPECT_EQ(image->height, 17u);
        EXPECT_EQ(image->format, u32(PF_ARGB32));
    }
    for (u32 y = 0; y < 17; ++y)
        for (u32 x = 0; x < 23; ++x) {
            ASSERT_EQ(doc->Original().GetPixel(i32(x), i32(y)), PatternPixel(x, y)) << x << "," << y;
            ASSERT_EQ(doc->Filtered().GetPixel(i32(x), i32(y)), PatternPixel(x, y));
        }
    EXPECT_TRUE(AllPixels(doc->Result(), 0xFFFFFFFF));
    EXPECT_TRUE(AllPixels(doc->Composited(), 0xFFFFFFFF));
    // Still the placeholders: the preview size comes with the first request for it.
    EXPECT_EQ(doc->Scaled().width, 64u);
    EXPECT_TRUE(AllPixels(doc->ScaledResult(), 0xFFFFFFFF));
    // One progress per row from 0 to 1, and the loaded picture as the only undo step.
    ASSERT_EQ(host.progress.size(), 18u);
    EXPECT_EQ(host.progress.front(), 0.0);
    EXPECT_EQ(host.progress.back(), 1.0);
    EXPECT_EQ(doc->History().ImageCount(), 1u);
    ASSERT_FALSE(host.status.empty());
    // The pair is can-undo, then can-redo. With the loaded picture as the only step, there is
    // nothing to go to in either direction.
    EXPECT_EQ(host.status.back(), std::make_pair(false, false));
}

TEST_F(DocumentTest, OneRowImageReportsProgressInRange) {
    auto doc = Open(MakePatternPng(dir, "row.png", 9, 1));
    // One row is the edge case for a fraction taken over the rows: dividing by height - 1 would
    // divide by zero. A NaN fails both comparisons, so it is caught here as well as a value
    // outside the range.
    for (double p : host.progress) {
        EXPECT_GE(p, 0.0);
        EXPECT_LE(p, 1.0);
    }
    EXPECT_EQ(host.progress.back(), 1.0);
}

TEST_F(DocumentTest, LoadFailuresSayWhy) {
    const std::string garbage = dir.Path("garbage.png");
    WriteFileBytes(garbage, std::vector<u8>(300, 0x41));
    const std::string truncated = dir.Path("cut.png");
    {
        const std::string whole = MakePatternPng(dir, "whole.png", 200, 200);
        std::vector<u8> bytes = ReadFileBytes(whole);
        // Half of the file still holds the signature and header, so the format is recognised and
        // the failure comes later, in the pixel data.
        bytes.resize(bytes.size() / 2);
        WriteFileBytes(truncated, bytes);
    }
    // 60000 x 60000 pixels would be 13 GiB of ARGB32.
    const std::string huge = dir.Path("huge.png");
    // The file is only 45 bytes: 8 of signature, 25 of IHDR and 12 of empty IDAT. Its checksums
    // are correct, so the size is what gets it refused.
    WriteFileBytes(huge, PngHeaderOnly(60000, 60000));

    struct Case {
        std::string path;
        const char* expected; // part of some logged message
    } cases[] = {
        {dir.Path("missing.png"), "Could not open file '"},
        {garbage, "not an image in a format this program reads"},
        {truncated, "Could not read all of file '"},
        // The codec refuses the size before anything is allocated.
        {huge, "Image size is out of range"},
    };
    for (const Case& c : cases) {
        // Without this a message from the previous case could satisfy the search below.
        host.logs.clear();
        Document doc(&host, 64, 64);
        EXPECT_FALSE(doc.LoadFile(c.path.c_str())) << c.path;
        EXPECT_NE(host.AllLogs().find(c.expected), std::string::npos) << c.path << ": " << host.AllLogs();
    }
}

TEST_F(DocumentTest, SegmentsCoverTheImagesInOrder) {
    auto doc = Open(MakePatternPng(dir, "in.png", 30, 20));
    doc->RegisterImageSegments();
    RpcConnectionDirect& engine = host.engineEnd;
    ASSERT_EQ(engine.GetDataSegmentCount(), 6);
    struct Row {
        const char* name;
        KelImage* image;
    } rows[] = {{"filtered", &doc->Filtered()}, {"result", &doc->Result()},
                {"original", &doc->Original()}, {"composited", &doc->Composited()},
                {"scaled", &doc->Scaled()},     {"scaled_filtered", &doc->ScaledFiltered()}};
    // The table is in registration order, so the index of each segment must equal its row. A
    // change to the order of registration has to be made here too.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(engine.FindDataSegment(rows[i].name), i);
        EXPECT_EQ(engine.GetDataSegmentPointer(rows[i].name), rows[i].image->pixels);
        // The size counts whole rows by stride, not width times four, so padding at the end of a
        // row would be included.
        EXPECT_EQ(engine.GetDataSegmentSize(rows[i].name),
                  rows[i].image->height * u32(rows[i].image->stride));
        // The pixels belong to the document's images, so the connection must neither own them nor
        // drop the segment when the front end unmaps it.
        EXPECT_EQ(engine.GetDataSegmentFlags(rows[i].name) &
                      (RPC_SEGMENT_OWNED | RPC_SEGMENT_UNREGISTER_ON_UNMAP),
                  0u);
    }
    // The front end reads the original in place.
    ASSERT_TRUE(host.frontEnd.MapDataSegment("original"));
    const u32* pixels = static_cast<const u32*>(host.frontEnd.GetDataSegmentPointer("original"));
    // The pixel at x = 1 is used because its channels all differ: 37, 5 and 13 give 0xFF25050D, so
    // swapped channels would show.
    EXPECT_EQ(pixels[1], PatternPixel(1, 0));
}

TEST_F(DocumentTest, DeletingADocumentReleasesTheFrontEndsViews) {
    auto doc = Open(MakePatternPng(dir, "in.png", 30, 20));
    doc->RegisterImageSegments();
    for (const char* name : {"original", "composited", "scaled"}) host.frontEnd.MapDataSegment(name);
    // A lock still held by the front end must not keep the segment alive once the document goes.
    host.frontEnd.LockDataSegment("composited");
    doc.reset();
    EXPECT_EQ(host.engineEnd.GetDataSegmentCount(), 0);
    // No row is left that claims to map pixels that went with the document.
    EXPECT_EQ(host.frontEnd.GetDataSegmentCount(), 0);
    // A new document registers the same names without a clash.
    auto next = Open(MakePatternPng(dir, "next.png", 10, 10));
    next->RegisterImageSegments();
    EXPECT_EQ(host.engineEnd.GetDataSegmentCount(), 6);
}

TEST_F(DocumentTest, ScaledCopiesKeepTheAspectAndRebuildOnlyOnChange) {
    // pw and ph are the box asked for, w and h the size expected inside it. The unmaps count is
    // cumulative within a case, so an unchanged number means the copies were not rebuilt.
    struct Step {
        i32 pw, ph;
        u32 w, h;
        int unmaps; // "unmapthumbnails" sent so far
    };
    // The smaller of the two side ratios sets the factor. For 400x300, a box of 40x40 gives 0.1
    // and 40x30; 81x60 gives min(0.2025, 0.2) = 0.2 and 80x60, the size already held, so nothing
    // is rebuilt. For 3x1000 in 10x10 the factor 0.01 leaves 0.03 of a pixel in width, so the
    // 64x64 placeholders stay.
    struct Case {
        u32 W, H;
        std::vector<Step> steps;
    } cases[] = {
        {400, 300, {{40, 40, 40, 30, 1}, {40, 40, 40, 30, 1}, {80, 80, 80, 60, 2}, {81, 60, 80, 60, 2}}},
        {300, 400, {{40, 40, 30, 40, 1}}},
        // Enlarging is allowed; the factor may exceed 1.
        {10, 5, {{100, 100, 100, 50, 1}}},
        // A size that leaves no pixel keeps the previous copies.
        {3, 1000, {{10, 10, 64, 64, 0}, {0, 50, 64, 64, 0}}},
    };
    for (const Case& c : cases) {
        // A host for each case starts the unmap count at zero and gives the segment names an empty
        // table.
        RecordingHost local;
        Document doc(&local, 64, 64);
        // The original is filled directly, without a file, and must have its size and pixels
        // before the other images are set up from it.
        ASSERT_TRUE(doc.Original().Create(c.W, c.H, PF_ARGB32));
        FillPattern(doc.Original());
        ASSERT_TRUE(doc.InitImages(c.W, c.H));
        doc.RegisterImageSegments();
        for (const Step& s : c.steps) {
            doc.MakeScaledImages(s.pw, s.ph);
            EXPECT_EQ(doc.Scaled().width, s.w) << c.W << "x" << c.H << " at " << s.pw << "x" << s.ph;
            EXPECT_EQ(doc.Scaled().height, s.h);
            EXPECT_EQ(doc.ScaledFiltered().width, s.w);
            EXPECT_EQ(doc.ScaledResult().height, s.h);
            EXPECT_EQ(local.unmapThumbnails, s.unmaps);
            // A rebuild may move the pixels, so the registered address has to follow the image.
            // This is checked after steps that keep the old copies too.
            EXPECT_EQ(local.engineEnd.GetDataSegmentPointer("scaled"), doc.Scaled().pixels);
            EXPECT_EQ(local.engineEnd.GetDataSegmentPointer("scaled_filtered"), doc.ScaledFiltered().pixels);
        }
    }
}

TEST_F(DocumentTest, NewPreviewSizeEmptiesThePreviewCacheAndRemapsCleanly) {
    Document doc(&host, 64, 64);
    ASSERT_TRUE(doc.Original().Create(200, 100, PF_ARGB32));
    FillPattern(doc.Original());
    ASSERT_TRUE(doc.InitImages(200, 100));
    doc.RegisterImageSegments();
    doc.MakeScaledImages(100, 100);
    host.frontEnd.MapDataSegment("scaled");
    host.frontEnd.MapDataSegment("scaled_filtered");
    // 200x100 in a 100x100 box is 100x50, so this entry fits the current preview. The next box
    // makes it 50x25, and the cached picture no longer matches.
    doc.ScaledCache().Add(new KelImage(100, 50, PF_ARGB32), false, new FilterSetting(1, "a=1"));
    doc.MakeScaledImages(50, 50);
    EXPECT_EQ(doc.ScaledCache().Count(), 0u);
    // The front end let go of the old thumbnails when told and can map the new ones.
    EXPECT_FALSE(host.frontEnd.IsDataSegmentMapped("scaled"));
    ASSERT_TRUE(host.frontEnd.MapDataSegment("scaled"));
    EXPECT_EQ(host.frontEnd.GetDataSegmentPointer("scaled"), doc.Scaled().pixels);
    // The scaled result follows the white result.
    EXPECT_TRUE(AllPixels(doc.ScaledResult(), 0xFFFFFFFF));
}

TEST_F(DocumentTest, SaveWritesThePictureAsShown) {
    auto doc = Open(MakePatternPng(dir, "in.png", 12, 9));
    FillPattern(doc->Composited());
    // A filter's alpha is neither shown nor saved.
    doc->Composited().SetPixel(3, 4, 0x1234567);
    doc->SetNeedsSave(true);
    // Drops the calls made while loading, so that only those of the save are counted: 9 rows plus
    // the starting 0.
    host.progress.clear();
    const std::string out = dir.Path("out.png");
    ASSERT_TRUE(doc->Save(out.c_str(), "PNG")) << host.AllLogs();
    EXPECT_FALSE(doc->NeedsSave());
    EXPECT_EQ(doc->GetFileName(), String(out.c_str()));
    EXPECT_EQ(doc->GetFormat(), String("PNG"));
    ASSERT_EQ(host.progress.size(), 10u);
    EXPECT_EQ(host.progress.back(), 1.0);
    std::unique_ptr<KelImage> back(LoadKelImageFromFile(out.c_str(), nullptr, PF_ARGB32));
    ASSERT_TRUE(back);
    for (u32 y = 0; y < 9; ++y)
        for (u32 x = 0; x < 12; ++x) {
            // The pixel set above is 0x01234567. Its colour survives and its alpha of 0x01 comes
            // back as 0xFF.
            const u32 want = (x == 3 && y == 4) ? 0xFF234567u : PatternPixel(x, y);
            ASSERT_EQ(back->GetPixel(i32(x), i32(y)), want) << x << "," << y;
        }
    // Nothing but the saved file was left behind.
    EXPECT_EQ(dir.Names().size(), 2u);
}

TEST_F(DocumentTest, SaveOfAGreySourceIsInColour) {
    KelImage grey(8, 8, PF_GRAY8);
    // One byte per pixel, written straight into the row. The largest value is 7 * 30 = 210, so the
    // cast loses nothing.
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 8; ++x) grey.Row(i32(y))[x] = u8(x * 30);
    const std::string in = dir.Path("grey.png");
    ASSERT_TRUE(WriteImageFile(in, "png", grey));
    auto doc = Open(in);
    doc->Composited().Fill(0xFFC01020);
    for (const char* format : {"png", "bmp", "tga", "jpg"}) {
        const std::string out = dir.Path(std::string("colour.") + format);
        ASSERT_TRUE(doc->Save(out.c_str(), format)) << format << host.AllLogs();
        // Loaded without asking for ARGB32, to see the channels the file itself has. A conversion
        // would hide a picture saved as grey.
        std::unique_ptr<KelImage> native(LoadKelImageFromFile(out.c_str(), nullptr, 0));
        ASSERT_TRUE(native);
        EXPECT_GT(PixelFormatInfo(native->format).colourChannels, 1u) << format;
        std::unique_ptr<KelImage> argb(LoadKelImageFromFile(out.c_str(), nullptr, PF_ARGB32));
        const u32 p = argb->GetPixel(4, 4);
        // JPEG is lossy; the others give the pixel back exactly.
        EXPECT_NEAR(int(p >> 16 & 0xFF), 0xC0, 3) << format;
        EXPECT_NEAR(int(p >> 8 & 0xFF), 0x10, 3) << format;
        EXPECT_NEAR(int(p & 0xFF), 0x20, 3) << format;
    }
}

TEST_F(DocumentTest, IccProfileGoesOnlyWhereItStillFits) {
    struct Case {
        const char* space;
        u32 sourceFormat;
        bool kept;
    } cases[] = {{"RGB ", PF_ARGB32, true}, {"GRAY", PF_GRAY8, false}};
    for (const Case& c : cases) {
        KelImage source(6, 6, c.sourceFormat);
        source.Fill(0xFF808080);
        ImageInfo extras;
        const std::vector<u8> profile = MakeIccProfile(c.space);
        extras.SetIccProfile(profile.data(), u32(profile.size()), "test");
        const std::string in = dir.Path(std::string("icc-") + (c.kept ? "rgb" : "grey") + ".jpg");
        ASSERT_TRUE(WriteImageFile(in, "jpg", source, &extras));
        auto doc = Open(in);
        // Confirms the profile was read at all; otherwise the GRAY case would pass below simply
        // because there never was one.
        ASSERT_TRUE(doc->GetImageDescription()->iccProfile) << c.space;
        const std::string out = in + ".out.jpg";
        ASSERT_TRUE(doc->Save(out.c_str(), "jpg"));
        // Read the description back through a second document.
        RecordingHost other;
        Document reread(&other, 64, 64);
        ASSERT_TRUE(reread.LoadFile(out.c_str()));
        EXPECT_EQ(reread.GetImageDescription()->iccProfile != nullptr, c.kept) << c.space;
    }
}

TEST_F(DocumentTest, SaveFailuresLeaveEverythingAsItWas) {
    const std::string in = MakePatternPng(dir, "in.png", 8, 8);
    auto doc = Open(in);
    doc->SetNeedsSave(true);
    struct Case {
        std::string name;
        const char* format;
        std::string message;
    } cases[] = {
        {dir.Path("out.xyz"), "xyz", "Could not find a suitable encoder for format 'xyz'."},
        // GIF is read but never written.
        {dir.Path("out.gif"), "gif", "Could not find a suitable encoder for format 'gif'."},
        {dir.Path("no/such/folder/out.png"), "png",
         "Could not create file '" + dir.Path("no/such/folder/out.png") + "'."},
    };
    for (const Case& c : cases) {
        host.logs.clear();
        EXPECT_FALSE(doc->Save(c.name.c_str(), c.format)) << c.format;
        ASSERT_FALSE(host.logs.empty());
        EXPECT_EQ(host.logs.front(), c.message);
        EXPECT_TRUE(doc->NeedsSave());
        EXPECT_EQ(doc->GetFileName(), String(in.c_str()));
        EXPECT_EQ(doc->GetFormat(), String("png"));
    }
    // No partly written output may remain in the folder either.
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"in.png"});
}

TEST_F(DocumentTest, FailedSaveOverTheOpenedFileKeepsIt) {
    // JPEG sides stop at 65500 pixels, so this picture loads from PNG but cannot be saved as JPEG.
    const std::string path = MakePatternPng(dir, "wide.png", 65501, 1);
    const std::vector<u8> before = ReadFileBytes(path);
    auto doc = Open(path);
    doc->SetNeedsSave(true);
    EXPECT_FALSE(doc->Save(path.c_str(), "jpg"));
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"wide.png"});
    EXPECT_TRUE(doc->NeedsSave());
    EXPECT_EQ(doc->GetFormat(), String("png"));
    // The same file saved as PNG is replaced whole.
    EXPECT_TRUE(doc->Save(path.c_str(), "png"));
    // The bytes differ because the composited image is still white after loading, while the file
    // held the pattern.
    EXPECT_NE(ReadFileBytes(path), before);
}

} // namespace
