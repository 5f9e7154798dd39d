// Gathered writes against the same writes, seeks and size queries made straight on the file: the
// file, every position and every size must come out the same.
#include "imagecodec/writebehind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "fakecodecs.h"
#include "image/memfile.h"
#include "image/pixelformats.h"

namespace {

enum Kind { kWrite, kSeekSet, kSeekCur, kSeekEnd, kSize };

struct Op {
    Kind kind;
    i64 value; // bytes to write, or the seek offset
};

// An encoder over an empty memory file, past its 16-byte header.
struct Target {
    Target() : encoder(spec) {
        ImageInfo info;
        info.width = 1;
        info.height = 1;
        info.SetPixelFormat(PF_GRAY8);
        file = CreateEmptyMemFile();
        ok = encoder.Open(file, info);
    }
    std::vector<u8> Bytes() {
        const u8* data = file->Map();
        std::vector<u8> bytes(data, data + file->GetSize());
        file->Unmap();
        return bytes;
    }
    FakeSpec spec{"Fake", "fake", "FAKE", {PF_GRAY8}};
    FakeEncoder encoder;
    KelFile* file = nullptr;
    bool ok = false;
};

TEST(WriteBehind, GivesTheFileTheDirectWritesWouldGive) {
    // Capacity 64: writes below, at and beyond it, seeks that keep gathering (to the end of what
    // is gathered, or nowhere) and seeks that go back to overwrite or past the end.
    const std::vector<std::vector<Op>> sequences = {
        {{kWrite, 10}, {kWrite, 20}, {kWrite, 33}, {kWrite, 1}, {kWrite, 64}, {kWrite, 65}, {kWrite, 3}},
        {{kWrite, 5}, {kSeekSet, 21}, {kWrite, 7}, {kSeekCur, 0}, {kWrite, 60}, {kSize, 0}, {kWrite, 2}},
        {{kWrite, 40}, {kSeekSet, 4}, {kWrite, 4}, {kSeekEnd, 0}, {kWrite, 30}, {kWrite, 30}},
        {{kWrite, 50}, {kSeekCur, -20}, {kWrite, 8}, {kSeekCur, 6}, {kWrite, 9}, {kSize, 0}},
        {{kWrite, 200},
         {kSeekSet, 0},
         {kWrite, 16},
         {kSeekSet, 216},
         {kWrite, 1},
         {kSeekEnd, -3},
         {kWrite, 5}},
        {{kSize, 0}, {kSeekEnd, 0}, {kWrite, 0}, {kWrite, 64}, {kSeekSet, 80}, {kWrite, 64}, {kWrite, 64}},
        // Strip after strip at the end of the file, as the library appends them.
        {{kSeekEnd, 0},
         {kWrite, 12},
         {kSeekEnd, 0},
         {kWrite, 12},
         {kSeekEnd, 0},
         {kWrite, 50},
         {kSeekEnd, 0}},
        // Gathered bytes that overwrite inside the file: its end is further on.
        {{kWrite, 100}, {kSeekSet, 10}, {kWrite, 5}, {kSeekEnd, 0}, {kWrite, 3}, {kSeekEnd, -2}, {kWrite, 4}},
        {{kWrite, 30},
         {kSeekSet, 20},
         {kWrite, 26},
         {kSeekEnd, 0},
         {kWrite, 1},
         {kSeekCur, -40},
         {kWrite, 2}},
    };
    u8 next = 1;
    for (size_t s = 0; s < sequences.size(); ++s) {
        SCOPED_TRACE(testing::Message() << "sequence " << s);
        Target direct, gathered;
        ASSERT_TRUE(direct.ok && gathered.ok);
        WriteBehind behind;
        behind.Start(&gathered.encoder, 64);
        for (size_t i = 0; i < sequences[s].size(); ++i) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            const Op& op = sequences[s][i];
            switch (op.kind) {
            case kWrite: {
                std::vector<u8> bytes(size_t(op.value));
                for (u8& b : bytes) b = next++;
                EXPECT_EQ(direct.file->Write(bytes.data(), u32(bytes.size())), u32(bytes.size()));
                EXPECT_TRUE(behind.Write(bytes.data(), bytes.size()));
                break;
            }
            case kSeekSet:
            case kSeekCur:
            case kSeekEnd: {
                const int origin = op.kind == kSeekSet ? 0 : op.kind == kSeekCur ? 1 : 2;
                EXPECT_EQ(behind.Seek(op.value, origin), direct.file->Seek(op.value, origin));
                break;
            }
            case kSize:
                EXPECT_EQ(behind.Size(), direct.file->GetSize());
                break;
            }
        }
        EXPECT_TRUE(behind.Stop());
        EXPECT_FALSE(behind.Active());
        EXPECT_EQ(gathered.file->Tell(), direct.file->Tell());
        EXPECT_EQ(gathered.Bytes(), direct.Bytes());
    }
}

// A file that takes limit bytes and then refuses more, as a full disk does.
class LimitFile : public KelFile {
public:
    explicit LimitFile(i64 limit) : KelFile(FileSys::ModeCreate), limit_(limit) {}
    u32 Read(void*, u32) override { return 0; }
    u32 Write(const void*, u32 count) override {
        const i64 n = std::min<i64>(count, std::max<i64>(0, limit_ - position_));
        position_ += n;
        size_ = std::max(size_, position_);
        return u32(n);
    }
    i64 Tell() override { return position_; }
    i64 GetSize() override { return size_; }
    i64 Seek(i64 offset, int origin) override {
        position_ =
            std::clamp<i64>(origin == 0 ? offset : (origin == 1 ? position_ : size_) + offset, 0, size_);
        return position_;
    }

protected:
    const u8* DoMap() override { return nullptr; }
    void DoUnmap() override {}

private:
    i64 limit_, position_ = 0, size_ = 0;
};

// Each call that has to write gathered bytes answers the refusal; the bytes it could only gather
// are refused at the next write out, at the latest when it stops.
TEST(WriteBehind, AFileThatRefusesBytesFailsWhereTheyGoOut) {
    FakeSpec spec{"Fake", "fake", "FAKE", {PF_GRAY8}};
    FakeEncoder encoder(spec);
    ImageInfo info;
    info.width = 1;
    info.height = 1;
    info.SetPixelFormat(PF_GRAY8);
    // The 16-byte header fits, and 10 bytes more.
    ASSERT_TRUE(encoder.Open(new LimitFile(26), info));
    WriteBehind behind;
    behind.Start(&encoder, 32);
    const u8 bytes[40] = {};
    EXPECT_TRUE(behind.Write(bytes, 20));
    // Past the capacity the 20 gathered bytes go out, and only 10 are taken.
    EXPECT_FALSE(behind.Write(bytes, 20));
    EXPECT_TRUE(behind.Write(bytes, 5));
    EXPECT_EQ(behind.Seek(0, 0), -1);
    EXPECT_TRUE(behind.Write(bytes, 5));
    EXPECT_EQ(behind.Size(), -1);
    // More than the capacity at once goes straight out.
    EXPECT_FALSE(behind.Write(bytes, 40));
    EXPECT_TRUE(behind.Write(bytes, 1));
    EXPECT_FALSE(behind.Stop());
    // A refusal met only by a seek, with nothing gathered afterwards, still fails the end.
    FakeEncoder seeks(spec);
    ASSERT_TRUE(seeks.Open(new LimitFile(26), info));
    behind.Start(&seeks, 32);
    EXPECT_TRUE(behind.Write(bytes, 20));
    EXPECT_EQ(behind.Seek(4, 0), -1);
    EXPECT_FALSE(behind.Stop());
    // Within the limit nothing fails.
    FakeEncoder fits(spec);
    ASSERT_TRUE(fits.Open(new LimitFile(16 + 45), info));
    behind.Start(&fits, 32);
    EXPECT_TRUE(behind.Write(bytes, 20));
    EXPECT_TRUE(behind.Write(bytes, 20));
    EXPECT_EQ(behind.Seek(0, 1), 56);
    EXPECT_TRUE(behind.Write(bytes, 5));
    EXPECT_EQ(behind.Size(), 61);
    EXPECT_TRUE(behind.Stop());
}

} // namespace
