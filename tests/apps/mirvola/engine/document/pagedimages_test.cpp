// Images on shared white pages (white until written) against the same document made with ordinary
// memory: every operation that writes them must leave the
// same pixels, undo state and answers.
#include "engine/document/pagedimage.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document_test_support.h"
#include "engine/document/document.h"
#include "image/kelimage.h"

namespace {

constexpr size_t kChunk = size_t(2) << 20;

bool AllBytes(const u8* p, size_t n, u8 value) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != value) return false;
    return true;
}

TEST(PageBlock, WhiteReadsWhiteAtEverySizeAndWritesStayItsOwn) {
    // Sizes below a page, across the white views' seams, and not a whole number of pages.
    for (size_t bytes : {size_t(2), size_t(4096), kChunk - 4, kChunk + 4096 * 3 + 5, 3 * kChunk}) {
        SCOPED_TRACE(bytes);
        PageBlock a = PageBlock::White(bytes), b = PageBlock::White(bytes);
        ASSERT_FALSE(a.Empty());
        ASSERT_FALSE(b.Empty());
        EXPECT_TRUE(AllBytes(a.Data(), bytes, 0xFF));
        a.Data()[0] = 1;
        a.Data()[bytes - 1] = 2;
        if (bytes > kChunk) a.Data()[kChunk] = 3;
        EXPECT_EQ(a.Data()[0], 1);
        EXPECT_EQ(a.Data()[bytes - 1], 2);
        // Neither another white block nor the next one made sees those writes.
        EXPECT_TRUE(AllBytes(b.Data(), bytes, 0xFF));
        PageBlock c = PageBlock::White(bytes);
        EXPECT_TRUE(AllBytes(c.Data(), bytes, 0xFF));
    }
}

TEST(PageBlock, TakingOwnPagesKeepsTheBytesAndTheAddress) {
    for (size_t bytes : {size_t(100), kChunk + 4096 * 5 + 3}) {
        SCOPED_TRACE(bytes);
        PageBlock a = PageBlock::White(bytes);
        ASSERT_FALSE(a.Empty());
        EXPECT_FALSE(a.OwnsPages());
        u8* at = a.Data();
        // A page written before, one after the views' seam, and the last byte.
        at[10] = 7;
        if (bytes > kChunk) at[kChunk + 1] = 8;
        at[bytes - 1] = 9;
        std::vector<u8> expected(at, at + bytes);
        ASSERT_TRUE(a.TakeOwnPages());
        EXPECT_TRUE(a.OwnsPages());
        EXPECT_EQ(a.Data(), at);
        EXPECT_TRUE(std::memcmp(at, expected.data(), bytes) == 0);
        std::memset(at, 0x11, bytes);
        EXPECT_TRUE(AllBytes(at, bytes, 0x11));
        // Taking them again changes nothing; other white blocks stay white.
        EXPECT_TRUE(a.TakeOwnPages());
        EXPECT_TRUE(AllBytes(at, bytes, 0x11));
        PageBlock b = PageBlock::White(bytes);
        EXPECT_TRUE(AllBytes(b.Data(), bytes, 0xFF));
    }
    // Without the bytes: the same address, writable, and other white blocks untouched.
    PageBlock c = PageBlock::White(kChunk * 2);
    u8* at = c.Data();
    ASSERT_TRUE(c.TakeOwnPages(false));
    EXPECT_EQ(c.Data(), at);
    std::memset(at, 0x22, kChunk * 2);
    EXPECT_TRUE(AllBytes(at, kChunk * 2, 0x22));
    EXPECT_TRUE(AllBytes(PageBlock::White(kChunk * 2).Data(), kChunk * 2, 0xFF));
    PageBlock none;
    EXPECT_FALSE(none.TakeOwnPages());
}

std::vector<u8> Pixels(const KelImage& image) {
    std::vector<u8> v;
    for (u32 y = 0; y < image.height; ++y)
        v.insert(v.end(), image.Row(i32(y)), image.Row(i32(y)) + size_t(image.width) * 4);
    return v;
}

// How many of the pages under the image the process has mapped (what its resident size counts),
// from the page table; -1 when it cannot be read.
long MappedPages(const KelImage& image) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const uintptr_t first = reinterpret_cast<uintptr_t>(image.pixels) / page;
    const uintptr_t last =
        (reinterpret_cast<uintptr_t>(image.Row(i32(image.height) - 1)) + image.width * 4 - 1) / page;
    const int fd = open("/proc/self/pagemap", O_RDONLY);
    if (fd < 0) return -1;
    long mapped = 0;
    for (uintptr_t p = first; p <= last; ++p) {
        u64 entry = 0;
        if (pread(fd, &entry, sizeof entry, off_t(p * sizeof entry)) != ssize_t(sizeof entry)) {
            mapped = -1;
            break;
        }
        if (entry >> 63) ++mapped;
    }
    close(fd);
    return mapped;
}

bool OnMappedPages(const KelImage& image) {
    return reinterpret_cast<uintptr_t>(image.pixels) % 4096 == 0;
}

class PagedDocumentTest : public testing::Test {
protected:
    void SetUp() override {
        EnsureCodecs();
        const std::string path = MakePatternPng(dir, "in.png", 301, 203);
        paged = std::make_unique<Document>(&pagedHost, 64, 64);
        plain = std::make_unique<Document>(&plainHost, 64, 64);
        plain->UsePageMappings(false);
        for (Document* d : {paged.get(), plain.get()}) {
            ASSERT_TRUE(d->LoadFile(path.c_str()));
            d->MakeScaledImages(120, 120);
        }
    }

    // Both documents through the same operation, then every image and answer compared.
    void Both(const char* what, const std::function<void(Document&)>& op) {
        SCOPED_TRACE(what);
        op(*paged);
        op(*plain);
        Document& a = *paged;
        Document& b = *plain;
        const std::pair<const char*, std::function<KelImage&(Document&)>> images[] = {
            {"original", [](Document& d) -> KelImage& { return d.Original(); }},
            {"filtered", [](Document& d) -> KelImage& { return d.Filtered(); }},
            {"result", [](Document& d) -> KelImage& { return d.Result(); }},
            {"composited", [](Document& d) -> KelImage& { return d.Composited(); }},
            {"scaled", [](Document& d) -> KelImage& { return d.Scaled(); }},
            {"scaled_filtered", [](Document& d) -> KelImage& { return d.ScaledFiltered(); }},
            {"scaled result", [](Document& d) -> KelImage& { return d.ScaledResult(); }},
        };
        for (const auto& [name, get] : images) EXPECT_TRUE(Pixels(get(a)) == Pixels(get(b))) << name;
        EXPECT_EQ(a.CanUndo(), b.CanUndo());
        EXPECT_EQ(a.History().CanRedo(), b.History().CanRedo());
        EXPECT_EQ(a.History().ImageCount(), b.History().ImageCount());
        EXPECT_EQ(a.NeedsSave(), b.NeedsSave());
        EXPECT_EQ(a.unconsolidated, b.unconsolidated);
        EXPECT_EQ(pagedHost.status, plainHost.status);
    }

    static void Line(Document& d, i32 x1, i32 y1, i32 x2, i32 y2, bool erase) {
        StrokeSegment s;
        s.x1 = x1;
        s.y1 = y1;
        s.x2 = x2;
        s.y2 = y2;
        s.startLine = true;
        s.erase = erase;
        d.PaintStroke(s);
    }

    TempDir dir;
    RecordingHost pagedHost, plainHost;
    std::unique_ptr<Document> paged, plain;
};

TEST_F(PagedDocumentTest, SharedPagesBehaveAsFullImagesThroughEveryWrite) {
    // The test means something only while one side is on shared pages and the other is not.
    for (KelImage* image : {&paged->Result(), &paged->Composited()}) EXPECT_TRUE(OnMappedPages(*image));
    EXPECT_FALSE(OnMappedPages(plain->Result()));
    // The undo step of the loaded picture, kept on white pages, is white like the plain copy.
    ASSERT_NE(paged->History().GetImage(), nullptr);
    EXPECT_TRUE(Pixels(*paged->History().GetImage()) == Pixels(*plain->History().GetImage()));

    Both("loaded", [](Document&) {});
    Both("brush size", [](Document& d) {
        d.SetBrushSize(40);
        d.UpdateBrush();
    });
    Both("stroke", [](Document& d) { Line(d, 10, 10, 280, 190, false); });
    // A whole recomposite under a mask that covers only part of the picture keeps the rest.
    Both("blend mode over the stroke", [](Document& d) { d.SetBlendMode(5); });
    Both("blend mode back", [](Document& d) { d.SetBlendMode(0); });
    Both("second stroke", [](Document& d) { Line(d, 290, 5, 5, 200, false); });
    Both("undo across the strokes to white", [](Document& d) {
        d.Undo();
        d.Undo();
    });
    Both("redo", [](Document& d) { d.Redo(); });
    Both("preview on at half opacity", [](Document& d) {
        d.SetOpacity(50);
        d.SetPreview(true);
    });
    Both("preview off", [](Document& d) { d.SetPreview(false); });
    Both("fill all", [](Document& d) { d.FillAll(false, true, true); });
    Both("consolidate", [](Document& d) { d.Consolidate(); });
    Both("blend mode", [](Document& d) { d.SetBlendMode(3); });
    Both("erasing stroke", [](Document& d) { Line(d, 0, 100, 300, 100, true); });
    Both("clear canvas", [](Document& d) { d.ClearCanvas(); });
    Both("stroke on the cleared canvas", [](Document& d) { Line(d, 50, 50, 60, 150, false); });
    Both("undo across the white state", [](Document& d) {
        d.Undo();
        d.Undo();
        d.Undo();
    });
    Both("redo to the end", [](Document& d) {
        while (d.History().CanRedo()) d.Redo();
    });
    Both("fill all inverted, soft", [](Document& d) { d.FillAll(true, false, false); });
    Both("preview on, then fill all", [](Document& d) {
        d.SetPreview(true);
        d.FillAll(false, true, true);
    });
    Both("preview off and consolidate", [](Document& d) {
        d.SetPreview(false);
        d.Consolidate();
    });
}

// Painting over the white result, a fill over all of it, the preview, new preview sizes and undo
// within the painting take its white without mapping a page of it; an undo back onto the white
// first step makes it white pages again. The pixels are compared with ordinary memory only after
// the pages are counted: comparing reads them.
TEST_F(PagedDocumentTest, AWhiteResultIsNeverMappedUntilWritten) {
    ASSERT_EQ(MappedPages(paged->Result()), 0);
    const std::function<void(Document&)> painting = [](Document& d) {
        Line(d, 10, 10, 280, 190, false);
        d.SetBlendMode(4);
        d.SetOpacity(60);
        d.SetPreview(true);
        d.SetPreview(false);
        d.MakeScaledImages(90, 70);
        d.FillAll(false, true, true);
        d.Undo();
        d.Redo();
        d.SetBlendMode(0);
    };
    painting(*paged);
    EXPECT_EQ(MappedPages(paged->Result()), 0);
    painting(*plain);
    Both("painted, filled and previewed over white", [](Document&) {});
    // Baking writes it: from then on it is read as any picture.
    Both("consolidate", [](Document& d) { d.Consolidate(); });
    EXPECT_GT(MappedPages(paged->Result()), 0);
    const std::function<void(Document&)> back = [](Document& d) {
        d.Undo();
        d.Undo();
    };
    back(*paged);
    ASSERT_FALSE(paged->CanUndo());
    EXPECT_EQ(MappedPages(paged->Result()), 0);
    EXPECT_EQ(MappedPages(*paged->History().GetImage()), 0);
    back(*plain);
    Both("undone to the white first step", [](Document&) {});
    Both("redo", [](Document& d) { d.Redo(); });
    Both("stroke after the redo", [](Document& d) { Line(d, 0, 100, 300, 100, true); });
}

TEST_F(PagedDocumentTest, AFreshLoadStartsWhiteAgainAfterPainting) {
    Both("fill all", [](Document& d) { d.FillAll(false, true, true); });
    Both("consolidate", [](Document& d) { d.Consolidate(); });
    const std::string second = MakePatternPng(dir, "second.png", 301, 203);
    Both("second load", [&](Document& d) { ASSERT_TRUE(d.LoadFile(second.c_str())); });
    const std::vector<u8> white(size_t(301) * 203 * 4, 0xFF);
    EXPECT_TRUE(Pixels(paged->Result()) == white);
    EXPECT_TRUE(Pixels(paged->Composited()) == white);
    EXPECT_TRUE(Pixels(paged->Filtered()) == Pixels(paged->Original()));
    EXPECT_TRUE(OnMappedPages(paged->Result()));
}

} // namespace
