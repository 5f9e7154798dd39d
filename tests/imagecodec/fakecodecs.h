// Small codecs for framework tests: a raw format of a 4-byte tag, width, height and pixel format
// (host order), then the rows. Each one is configured like one of the program's formats.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "image/kelfile.h"
#include "image/memfile.h"
#include "imagecodec/formatcodec.h"

struct FakeSpec {
    const char* name;
    const char* extensions;
    const char* macType;
    std::vector<u32> formats; // empty: no encoder
    bool bottomUp = false;
    bool large = true;
    char tag = 'X';
};

class FakeDecoder : public FormatDecoder {
public:
    explicit FakeDecoder(char tag) : tag_(tag) {}
    bool ReadHeader(int level) override {
        u8 head[16];
        const u32 n = file_->Read(head, 16);
        if (n < 4) return Report(-2, "File truncated");
        if (std::memcmp(head, "RAW", 3) != 0 || head[3] != u8(tag_)) return Report(-2, "Unknown header");
        if (level == 0) return true;
        if (n < 16) return Report(-2, "File truncated");
        u32 w, h, f;
        std::memcpy(&w, head + 4, 4);
        std::memcpy(&h, head + 8, 4);
        std::memcpy(&f, head + 12, 4);
        SetImageInfo(w, h, f, 72, 72);
        return true;
    }
    bool ReadRow(u32, ScanLine& line) override {
        const u32 n = u32(line.GetByteCount());
        return file_->Read(line.GetData(), n) == n;
    }
    void DoClose() override { ++closes; }
    int closes = 0;

private:
    char tag_;
};

class FakeEncoder : public FormatEncoder {
public:
    explicit FakeEncoder(const FakeSpec& spec) : spec_(spec) {}
    bool WritesBottomUp() override { return spec_.bottomUp; }
    u32 GetFormatCount() override { return u32(spec_.formats.size()); }
    const u32* GetFormats() override { return spec_.formats.data(); }
    bool AllowsLargeImages() override { return spec_.large; }
    bool WriteHeader() override {
        u8 head[16] = {'R', 'A', 'W', u8(spec_.tag)};
        std::memcpy(head + 4, &info_->width, 4);
        std::memcpy(head + 8, &info_->height, 4);
        std::memcpy(head + 12, &info_->pixelFormat, 4);
        return WriteAll(head, 16);
    }
    bool WriteRow(const ScanLine& line) override {
        if (failAtRow >= 0 && currentRow_ == u32(failAtRow)) return Report(-2, "Row refused");
        return WriteAll(line.GetData(), u32(line.GetByteCount()));
    }
    bool DoClose() override {
        ++closes;
        return true;
    }
    int failAtRow = -1;
    int closes = 0;

private:
    FakeSpec spec_;
};

class FakeCodec : public FormatCodec {
public:
    explicit FakeCodec(FakeSpec spec) : spec_(std::move(spec)) {}
    const char* GetName() override { return spec_.name; }
    FormatDecoder* CreateDecoder() override { return new FakeDecoder(spec_.tag); }
    FormatEncoder* CreateEncoder() override {
        return spec_.formats.empty() ? nullptr : new FakeEncoder(spec_);
    }
    const char* GetExtensions() override { return spec_.extensions; }
    u32 GetMacFileType() override {
        const char* t = spec_.macType;
        return u32(u8(t[0])) << 24 | u32(u8(t[1])) << 16 | u32(u8(t[2])) << 8 | u32(u8(t[3]));
    }
    const FakeSpec& Spec() const { return spec_; }

private:
    FakeSpec spec_;
};

// The program's six formats as they stand in the registry.
inline std::vector<FakeSpec> ProgramFormats() {
    return {
        {"TIFF - Tagged Image File Format",
         "tif;tiff",
         "TIFF",
         {10, 19, 22, 23, 11, 24, 27, 28},
         false,
         true,
         'T'},
        {"PNG - Portable Network Graphics",
         "png;ping",
         "PNGf",
         {10, 11, 19, 20, 22, 25, 27},
         false,
         true,
         'P'},
        {"JPEG - JFIF Compliant", "jpg;jpeg;jpe;jfif;jif", "JPEG", {10, 19, 23}, false, false, 'J'},
        {"BMP - Windows Bitmap", "bmp;dib", "BMP ", {10, 20, 21, 22}, true, true, 'B'},
        {"TGA - Truevision Targa", "tga;targa;tpic;vda;icb;vst", "TPIC", {10, 20, 21, 22}, false, false, 'A'},
        {"GIF - Graphics Interchange Format", "gif", "GIFf", {}, false, true, 'G'},
    };
}

// A raw file's bytes.
inline std::vector<u8> RawFile(char tag, u32 w, u32 h, u32 format, const std::vector<u8>& rows) {
    std::vector<u8> bytes(16 + rows.size());
    const u8 magic[4] = {'R', 'A', 'W', u8(tag)};
    std::memcpy(bytes.data(), magic, 4);
    std::memcpy(bytes.data() + 4, &w, 4);
    std::memcpy(bytes.data() + 8, &h, 4);
    std::memcpy(bytes.data() + 12, &format, 4);
    std::copy(rows.begin(), rows.end(), bytes.begin() + 16);
    return bytes;
}

// A growing memory file whose bytes survive its Close.
class CaptureFile : public MemFile {
public:
    explicit CaptureFile(std::vector<u8>* sink, i64 acceptLimit = -1)
        : MemFile(nullptr, 0, FileSys::ModeCreate), sink_(sink), limit_(acceptLimit) {}
    u32 Write(const void* buffer, u32 count) override {
        if (limit_ >= 0) {
            const i64 room = limit_ - Tell();
            if (room <= 0) return 0;
            if (count > room) count = u32(room);
        }
        ++writes;
        return MemFile::Write(buffer, count);
    }
    int writes = 0;
    void SetLimit(i64 limit) { limit_ = limit; }

protected:
    void DoClose() override {
        const u8* p = Map();
        if (p && sink_) sink_->assign(p, p + GetSize());
        Unmap();
        MemFile::DoClose();
    }

private:
    std::vector<u8>* sink_;
    i64 limit_;
};
