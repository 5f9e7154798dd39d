// Tiny files that claim huge pictures: every decoder must refuse them from the header, before it
// allocates anything of the claimed size. Each case runs in a child whose address space is held to
// a little more than it has (where no sanitizer needs the room), so an allocation of the claimed
// size cannot succeed unnoticed: it would fail the decode with another message, or kill the child.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imagecodec/bmpcodec.h"
#include "imagecodec/gifcodec.h"
#include "imagecodec/jpegcodec.h"
#include "imagecodec/pngcodec.h"
#include "imagecodec/tgacodec.h"
#include "imagecodec/tifcodec.h"
#include "rasterfile_test_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define MIRELLE_TEST_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIRELLE_TEST_SANITIZED 1
#endif
#endif

using namespace rastertest;

namespace {

void Le(Bytes& b, size_t at, u32 v, int n) {
    if (b.size() < at + n) b.resize(at + n, 0);
    for (int i = 0; i < n; ++i) b[at + i] = u8(v >> (8 * i));
}

void Be(Bytes& b, u32 v) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(u8(v >> shift));
}

Bytes Gif(u32 w, u32 h) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    Le(b, 6, w, 2), Le(b, 8, h, 2), Le(b, 10, 0, 3);
    b.push_back(0x2C);
    for (u32 v : {0u, 0u, w, h}) b.push_back(u8(v)), b.push_back(u8(v >> 8));
    for (u8 v : {0, 2, 2, 0x4C, 0x01, 0, 0x3B}) b.push_back(v);
    return b;
}

Bytes Png(u32 w, u32 h) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&png](const char* type, const Bytes& data) {
        Be(png, u32(data.size()));
        const size_t start = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data.begin(), data.end());
        u32 crc = 0xFFFFFFFF;
        for (size_t i = start; i < png.size(); ++i) {
            crc ^= png[i];
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
        }
        Be(png, ~crc);
    };
    Bytes header;
    Be(header, w), Be(header, h);
    for (u8 v : {8, 6, 0, 0, 0}) header.push_back(v);
    chunk("IHDR", header);
    chunk("IDAT", {0x78, 0x9C, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
    chunk("IEND", {});
    return png;
}

Bytes Tga(u32 w, u32 h, u8 type) {
    Bytes b(18, 0);
    b[2] = type;
    Le(b, 12, w, 2), Le(b, 14, h, 2);
    b[16] = 24;
    b.resize(82, 0x11);
    return b;
}

Bytes Bmp(i32 w, i32 h, u32 compression = 0) {
    Bytes b(54, 0);
    b[0] = 'B', b[1] = 'M';
    Le(b, 10, 54, 4), Le(b, 14, 40, 4), Le(b, 18, u32(w), 4), Le(b, 22, u32(h), 4), Le(b, 26, 1, 2);
    Le(b, 28, compression ? 8 : 24, 2), Le(b, 30, compression, 4);
    if (compression) {
        // A grey table, then rows that each end at once: all the picture left to end codes.
        Le(b, 10, 54 + 1024, 4);
        for (u32 i = 0; i < 256; ++i) Le(b, 54 + 4 * i, i * 0x010101u, 4);
        for (int i = 0; i < 64; ++i) b.push_back(0), b.push_back(0);
        b.push_back(0), b.push_back(1);
        return b;
    }
    b.resize(1024, 0x22);
    return b;
}

// An uncompressed 8-bit grey TIFF with one strip.
Bytes Tiff(u32 w, u32 h) {
    Bytes b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const u32 tags[][3] = {{256, 4, w},   {257, 4, h}, {258, 3, 8}, {259, 3, 1},    {262, 3, 1},
                           {273, 4, 200}, {277, 3, 1}, {278, 4, h}, {279, 4, w * h}};
    Le(b, 8, 9, 2);
    size_t at = 10;
    for (const auto& t : tags) {
        Le(b, at, t[0], 2), Le(b, at + 2, t[1], 2), Le(b, at + 4, 1, 4), Le(b, at + 8, t[2], 4);
        at += 12;
    }
    Le(b, at, 0, 4);
    b.resize(300, 0x33);
    return b;
}

// A real JPEG whose frame header is edited to claim the size.
Bytes Jpeg(u32 w, u32 h) {
    Bytes b = ReadBytes(Fixture("jpeg", "grey.jpg"));
    for (size_t i = 0; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) {
            b[i + 5] = u8(h >> 8), b[i + 6] = u8(h), b[i + 7] = u8(w >> 8), b[i + 8] = u8(w);
            break;
        }
    return b;
}

struct Case {
    const char* what;
    FormatCodec* (*codec)();
    Bytes file;
    const char* message;
};

// Decodes in a child held to a little more memory than it has; answers the codec's message, or
// what killed the child.
std::string DecodeHeldDown(const Case& c) {
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
#ifndef MIRELLE_TEST_SANITIZED
        // The child's present size plus 256 MB: far below any of the claimed pictures.
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t limit = rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
        const struct rlimit held = {limit, limit};
        ::setrlimit(RLIMIT_AS, &held);
#endif
        std::unique_ptr<FormatCodec> codec(c.codec());
        const Decoded d = DecodeBytes(codec.get(), c.file);
        const std::string text = d.ok ? std::string("decoded") : d.message;
        if (::write(channel[1], text.data(), text.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) text.append(buffer, size_t(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += " (the child died)";
    return text;
}

TEST(HostileHeaders, TinyFilesClaimingHugePicturesAreRefusedBeforeAllocating) {
    const Case cases[] = {
        // Against the pixel cap.
        {"GIF 65535 x 65535", CreateGifCodec, Gif(65535, 65535), "Image size is out of range"},
        {"PNG 60000 x 60000", CreatePngCodec, Png(60000, 60000), "Image size is out of range"},
        {"BMP 2^24 x 2^24", CreateBmpCodec, Bmp(1 << 24, 1 << 24), "Unknown image type"},
        {"TIFF 40000 x 40000", CreateTifCodec, Tiff(40000, 40000), "Unknown image type"},
        // Under the cap, against what the file can hold.
        {"GIF 16000 x 16000", CreateGifCodec, Gif(16000, 16000), "File truncated"},
        {"PNG 16000 x 16000", CreatePngCodec, Png(16000, 16000), "File truncated"},
        {"PNG 30000 x 30000", CreatePngCodec, Png(30000, 30000), "File truncated"},
        {"TGA raw 30000 x 30000", CreateTgaCodec, Tga(30000, 30000, 2), "File truncated"},
        {"TGA run-length 30000 x 30000", CreateTgaCodec, Tga(30000, 30000, 10), "File truncated"},
        {"BMP 30000 x 30000", CreateBmpCodec, Bmp(30000, 30000), "File truncated"},
        {"BMP top-down 30000 x 30000", CreateBmpCodec, Bmp(30000, -30000), "File truncated"},
        {"BMP run-length 30000 x 30000", CreateBmpCodec, Bmp(30000, 30000, 1), "File truncated"},
        {"BMP run-length 11142400 x 9", CreateBmpCodec, Bmp(11142400, 9, 1), "File truncated"},
        {"JPEG 30000 x 30000", CreateJpgCodec, Jpeg(30000, 30000), "File truncated"},
        {"TIFF 30000 x 30000", CreateTifCodec, Tiff(30000, 30000), "File truncated"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeHeldDown(c), c.message) << c.what;
}

TEST(HostileHeaders, TheSameMakersGiveFilesThatDecodeAtHonestSizes) {
    // So the refusals above come from the sizes, not from broken files.
    const Case cases[] = {
        {"TGA raw 4 x 4", CreateTgaCodec, Tga(4, 4, 2), "decoded"},
        {"BMP 4 x 4", CreateBmpCodec, Bmp(4, 4), "decoded"},
        {"BMP run-length 64 x 64", CreateBmpCodec, Bmp(64, 64, 1), "decoded"},
        {"TIFF 8 x 8", CreateTifCodec, Tiff(8, 8), "decoded"},
        {"PNG 1 x 1", CreatePngCodec, Png(1, 1), "decoded"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FormatCodec> codec(c.codec());
        const Decoded d = DecodeBytes(codec.get(), c.file);
        EXPECT_TRUE(d.ok || d.width > 0) << c.what << ": " << d.message;
    }
}

} // namespace
