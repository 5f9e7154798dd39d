// Fixtures shared by the file and file-system tests: a scratch folder, byte helpers and an inner
// file that counts what is asked of it.
#pragma once

#include "../support/tempdir.h"

#include "image/kelfile.h"
#include "image/memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace filetest {

using Bytes = std::vector<u8>;

inline Bytes BytesOf(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// Bytes that differ from their neighbours and from their offset modulo small powers of two.
inline Bytes Pattern(size_t n, u32 seed = 1) {
    Bytes b(n);
    u32 x = seed * 2654435761u + 12345u;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        b[i] = u8(x >> 16);
    }
    return b;
}

inline void WriteDiskFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline Bytes ReadDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads from the position to the end in pieces of the given size.
inline Bytes ReadRest(KelFile* f, u32 piece = 7001) {
    Bytes all, chunk(piece);
    for (;;) {
        const u32 n = f->Read(chunk.data(), piece);
        if (n == 0) break;
        all.insert(all.end(), chunk.begin(), chunk.begin() + n);
    }
    return all;
}

// What a CountingFile was asked to do; it outlives the file, which Close deletes.
struct Counts {
    std::vector<std::pair<i64, u32>> reads;  // (position, count asked)
    std::vector<std::pair<i64, u32>> writes; // (position, count)
    int maps = 0, unmaps = 0, closes = 0;
};

// An inner file over a vector. It reports size() bytes but delivers only the first `deliver`
// of them, like a file cut short after it was opened.
class CountingFile : public KelFile {
public:
    CountingFile(Bytes bytes, Counts* counts, i64 deliver = -1)
        : KelFile(FileSys::ModeReadWrite), bytes_(std::move(bytes)), counts_(counts),
          deliver_(deliver < 0 ? i64(bytes_.size()) : deliver) {}

    u32 Read(void* buffer, u32 count) override {
        counts_->reads.push_back({position_, count});
        const i64 end = std::min<i64>(position_ + count, deliver_);
        if (end <= position_) return 0;
        const u32 n = u32(end - position_);
        MemCopy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    u32 Write(const void* buffer, u32 count) override {
        counts_->writes.push_back({position_, count});
        if (size_t(position_) + count > bytes_.size()) bytes_.resize(size_t(position_) + count);
        MemCopy(bytes_.data() + position_, buffer, count);
        position_ += count;
        deliver_ = std::max<i64>(deliver_, position_);
        return count;
    }
    i64 Tell() override { return position_; }
    i64 GetSize() override { return i64(bytes_.size()); }
    i64 Seek(i64 offset, int origin) override {
        const i64 base = origin == 1 ? position_ : origin == 2 ? i64(bytes_.size()) : 0;
        position_ = std::clamp<i64>(base + offset, 0, i64(bytes_.size()));
        return position_;
    }

protected:
    ~CountingFile() override = default;
    void DoClose() override {
        counts_->closes++;
        KelFile::DoClose();
    }
    const u8* DoMap() override {
        counts_->maps++;
        return bytes_.data();
    }
    void DoUnmap() override { counts_->unmaps++; }

private:
    Bytes bytes_;
    Counts* counts_;
    i64 deliver_;
    i64 position_ = 0;
};

} // namespace filetest
