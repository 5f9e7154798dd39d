#include <gtest/gtest.h>

#include <map>

#include "imagecodec/gifcodec.h"
#include "rasterfile_test_support.h"

using namespace rastertest;

namespace {

FormatCodec* Codec() {
    static std::unique_ptr<FormatCodec> codec(CreateGifCodec());
    return codec.get();
}

// Writes codes least significant bit first and packs them into sub-blocks.
class CodeWriter {
public:
    void Put(u32 code, u32 width) {
        bits_ |= u64(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            bytes_.push_back(u8(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    Bytes SubBlocks(bool terminate = true) {
        if (count_ > 0) bytes_.push_back(u8(bits_));
        count_ = 0;
        Bytes out;
        for (size_t i = 0; i < bytes_.size(); i += 255) {
            const size_t n = std::min<size_t>(255, bytes_.size() - i);
            out.push_back(u8(n));
            out.insert(out.end(), bytes_.begin() + i, bytes_.begin() + i + n);
        }
        if (terminate) out.push_back(0);
        return out;
    }

private:
    Bytes bytes_;
    u64 bits_ = 0;
    u32 count_ = 0;
};

// A plain LZW encoder. With deferredClear the table simply stops growing when it is full, as some
// encoders do; otherwise it is cleared then.
Bytes LzwEncode(const Bytes& indices, u32 minCodeSize, bool deferredClear) {
    const u32 clear = 1u << minCodeSize;
    CodeWriter w;
    u32 width = minCodeSize + 1;
    u32 next = clear + 2;
    std::map<std::pair<u32, u8>, u32> table;
    w.Put(clear, width);
    u32 current = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const u8 c = indices[i];
        auto it = table.find({current, c});
        if (it != table.end()) {
            current = it->second;
            continue;
        }
        w.Put(current, width);
        if (next < 4096) {
            table[{current, c}] = next++;
            if (next > (1u << width) && width < 12) ++width;
        } else if (!deferredClear) {
            w.Put(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = clear + 2;
        }
        current = c;
    }
    w.Put(current, width);
    w.Put(clear + 1, width);
    return w.SubBlocks();
}

struct GifRecipe {
    const char* version = "89a";
    u16 width = 2, height = 1;
    Bytes globalTable; // 3 bytes per entry, 2^n entries
    Bytes localTable;
    bool interlaced = false;
    u8 minCodeSize = 2;
    Bytes data;   // the image's data sub-blocks
    Bytes before; // blocks before the image
    Bytes after = {0x3B};
};

u8 TableBits(size_t bytes) {
    u8 n = 0;
    while ((3u << (n + 1)) < bytes) ++n;
    return n;
}

Bytes MakeGif(const GifRecipe& s) {
    Bytes b = {'G', 'I', 'F', u8(s.version[0]), u8(s.version[1]), u8(s.version[2]), 0, 0, 0, 0, 0, 0, 0};
    PutLe(b, 6, s.width, 2);
    PutLe(b, 8, s.height, 2);
    if (!s.globalTable.empty()) b[10] = u8(0x80 | TableBits(s.globalTable.size()));
    b.insert(b.end(), s.globalTable.begin(), s.globalTable.end());
    b.insert(b.end(), s.before.begin(), s.before.end());
    Bytes d = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    PutLe(d, 5, s.width, 2);
    PutLe(d, 7, s.height, 2);
    d[9] = u8((s.localTable.empty() ? 0 : 0x80 | TableBits(s.localTable.size())) | (s.interlaced ? 0x40 : 0));
    b.insert(b.end(), d.begin(), d.end());
    b.insert(b.end(), s.localTable.begin(), s.localTable.end());
    b.push_back(s.minCodeSize);
    b.insert(b.end(), s.data.begin(), s.data.end());
    b.insert(b.end(), s.after.begin(), s.after.end());
    return b;
}

// Four colours whose index shows in every channel.
Bytes FourColours() {
    return {0, 0, 0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
}

// Index of each pixel from the format-20 rows through FourColours.
Bytes Indices(const Decoded& d) {
    Bytes out;
    for (size_t i = 0; i + 2 < d.pixels.size(); i += 3) out.push_back(u8(d.pixels[i] / 30));
    return out;
}

struct FixtureCase {
    const char* name;
    u32 width, height;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

class GifFixture : public ::testing::TestWithParam<FixtureCase> {};

} // namespace

TEST_P(GifFixture, FirstImageDecodesLikeThePeer) {
    const FixtureCase& c = GetParam();
    const Decoded d = DecodeFile(Codec(), Fixture("gif", std::string(c.name) + ".gif"), PF_ARGB32);
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.nativeFormat, u32(PF_RGB24));
    EXPECT_EQ(d.xDpi, 96);
    const Bytes peer = ReadBytes(Fixture("gif", std::string(c.name) + ".rgba"));
    // Transparency has no effect here: pixels keep their table colour.
    EXPECT_EQ(FirstDifference(Argb32ToRgba(d.pixels), peer, false), -1);
}

INSTANTIATE_TEST_SUITE_P(Variants, GifFixture,
                         ::testing::Values(FixtureCase{"plain", 23, 9}, FixtureCase{"gif87", 23, 9},
                                           FixtureCase{"interlaced", 23, 9},
                                           FixtureCase{"transparent", 23, 9}, FixtureCase{"noise", 160, 120},
                                           FixtureCase{"frames", 23, 9}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GifDecoder, Gif87AndGif89DecodeAlike) {
    const Decoded a = DecodeFile(Codec(), Fixture("gif", "plain.gif"));
    Bytes b87 = ReadBytes(Fixture("gif", "plain.gif"));
    b87[4] = '7';
    const Decoded b = DecodeBytes(Codec(), b87);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.pixels, b.pixels);
    const Decoded i = DecodeFile(Codec(), Fixture("gif", "interlaced.gif"));
    ASSERT_TRUE(i.ok);
    EXPECT_EQ(a.pixels, i.pixels);
}

TEST(GifDecoder, InterlacedRowsGoInTheirPasses) {
    for (u16 height : {1, 2, 3, 4, 5, 10, 17}) {
        SCOPED_TRACE(height);
        // Row k of the stream carries index k mod 4, so the decoded order shows the passes.
        std::vector<u32> order;
        for (u32 pass = 0; pass < 4; ++pass) {
            const u32 start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (u32 y = start[pass]; y < height; y += step[pass]) order.push_back(y);
        }
        Bytes stream;
        Bytes expected(height);
        for (u32 k = 0; k < height; ++k) {
            stream.push_back(u8(k % 4));
            expected[order[k]] = u8(k % 4);
        }
        GifRecipe s;
        s.width = 1;
        s.height = height;
        s.globalTable = FourColours();
        s.interlaced = true;
        s.data = LzwEncode(stream, 2, false);
        const Decoded d = DecodeBytes(Codec(), MakeGif(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(Indices(d), expected);
    }
}

TEST(GifDecoder, LongStreamsWithAndWithoutDeferredClear) {
    // Noise fills the table quickly; every width from 3 to 12 bits is used.
    Bytes indices(400 * 90);
    u32 seed = 99;
    for (u8& v : indices) {
        seed = seed * 1664525u + 1013904223u;
        v = u8((seed >> 24) & 3);
    }
    for (bool deferred : {false, true}) {
        SCOPED_TRACE(deferred);
        GifRecipe s;
        s.width = 400;
        s.height = 90;
        s.globalTable = FourColours();
        s.data = LzwEncode(indices, 2, deferred);
        const Decoded d = DecodeBytes(Codec(), MakeGif(s));
        ASSERT_TRUE(d.ok) << d.message;
        EXPECT_EQ(Indices(d), indices);
    }
}

TEST(GifDecoder, StringOfTheCodeAboutToBeAdded) {
    // "aaaa": the second code names the entry being defined (previous string plus its first byte).
    GifRecipe s;
    s.width = 4;
    s.globalTable = FourColours();
    CodeWriter w;
    for (u32 code : {4u, 1u, 6u, 1u, 5u}) w.Put(code, 3);
    s.data = w.SubBlocks();
    const Decoded d = DecodeBytes(Codec(), MakeGif(s));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(Indices(d), (Bytes{1, 1, 1, 1}));
}

TEST(GifDecoder, LocalTableAndFirstFrameOnly) {
    GifRecipe s;
    s.width = 3;
    s.globalTable = FourColours();
    // The local table reverses the colours.
    s.localTable = {70, 80, 90, 40, 50, 60, 10, 20, 30, 0, 0, 0};
    s.data = LzwEncode({0, 1, 3}, 2, false);
    // A graphic control block with a transparent index, and a second frame that is never decoded.
    s.before = {0x21, 0xF9, 4, 1, 10, 0, 1, 0};
    Bytes second = {0x2C, 0, 0, 0, 0, 9, 0, 9, 0, 0, 2};
    const Bytes garbage = {3, 0xFF, 0xFF, 0xFF, 0};
    second.insert(second.end(), garbage.begin(), garbage.end());
    s.after = second;
    s.after.push_back(0x3B);
    const Decoded d = DecodeBytes(Codec(), MakeGif(s));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(Indices(d), (Bytes{3, 2, 0}));
}

TEST(GifDecoder, EarlyEndOfDataKeepsWhatWasDecoded) {
    GifRecipe s;
    s.width = 4;
    s.height = 2;
    s.globalTable = FourColours();
    CodeWriter w;
    for (u32 code : {4u, 2u, 3u}) w.Put(code, 3);
    s.data = w.SubBlocks();
    const Decoded d = DecodeBytes(Codec(), MakeGif(s));
    ASSERT_TRUE(d.ok) << d.message;
    EXPECT_EQ(Indices(d), (Bytes{2, 3, 0, 0, 0, 0, 0, 0}));
}

TEST(GifDecoder, BrokenFilesAreRefused) {
    auto good = [] {
        GifRecipe s;
        s.globalTable = FourColours();
        s.data = LzwEncode({1, 2}, 2, false);
        return s;
    };
    struct Case {
        const char* what;
        Bytes file;
    };
    GifRecipe noTrailer = good();
    noTrailer.after.clear();
    GifRecipe zeroWidth = good();
    zeroWidth.width = 0;
    GifRecipe codeSize1 = good();
    codeSize1.minCodeSize = 1;
    GifRecipe codeSize9 = good();
    codeSize9.minCodeSize = 9;
    GifRecipe codeSize12 = good();
    codeSize12.minCodeSize = 12;
    GifRecipe beyondFree = good();
    {
        CodeWriter w;
        for (u32 code : {4u, 1u, 7u, 5u}) w.Put(code, 3);
        beyondFree.data = w.SubBlocks();
    }
    GifRecipe firstIsFree = good();
    {
        CodeWriter w;
        for (u32 code : {4u, 6u, 5u}) w.Put(code, 3);
        firstIsFree.data = w.SubBlocks();
    }
    GifRecipe shortTable = good();
    shortTable.globalTable.resize(7);
    GifRecipe strayByte = good();
    strayByte.after = {0x77, 0x3B};
    GifRecipe noImage = good();
    const Bytes full = MakeGif(noImage);
    Bytes onlyHeader(full.begin(), full.begin() + 13 + 12);
    onlyHeader.push_back(0x3B);
    const Case cases[] = {
        {"no trailer", MakeGif(noTrailer)},
        {"width 0", MakeGif(zeroWidth)},
        {"code size 1", MakeGif(codeSize1)},
        {"code size 9", MakeGif(codeSize9)},
        {"code size 12", MakeGif(codeSize12)},
        {"code beyond the free code", MakeGif(beyondFree)},
        {"free code with no previous string", MakeGif(firstIsFree)},
        {"table cut short", MakeGif(shortTable)},
        {"stray byte after the image", MakeGif(strayByte)},
        {"no image", onlyHeader},
        {"signature only", Bytes{'G', 'I', 'F'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = DecodeBytes(Codec(), c.file);
        EXPECT_FALSE(d.ok);
        EXPECT_EQ(d.message, "Unknown error");
    }
    // Every cut of a good file fails cleanly or decodes; none may crash.
    const Bytes whole = ReadBytes(Fixture("gif", "noise.gif"));
    for (size_t n = 0; n < whole.size(); n += 97)
        DecodeBytes(Codec(), Bytes(whole.begin(), whole.begin() + n));
}

TEST(GifCodec, ReadsButNeverWrites) {
    EXPECT_EQ(Codec()->CreateEncoder(), nullptr);
    const Bytes gif = ReadBytes(Fixture("gif", "plain.gif"));
    KelFile* file = CreateReadOnlyMemFile(gif.data(), i64(gif.size()));
    std::unique_ptr<FormatDecoder> decoder(Codec()->CreateDecoder());
    decoder->Attach(file);
    file->Seek(5, 0);
    EXPECT_FALSE(decoder->TestFile());
    file->Seek(0, 0);
    EXPECT_TRUE(decoder->TestFile());
    EXPECT_EQ(file->Tell(), 0);
    file->Close();
}
