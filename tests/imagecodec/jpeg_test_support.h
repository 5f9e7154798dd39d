// Helpers of the JPEG and metadata tests: a scratch folder, whole-file bytes, small test pictures
// and the command-line peers (cjpeg, djpeg, exiv2, exiftool) that make and check files.
#pragma once

#include "../support/tempdir.h"

#include "image/types.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace jpegtest {

using Bytes = std::vector<u8>;

using ::TempDir;

inline Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

// Runs a shell command and returns its standard output; status receives the exit code.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    int rc = pclose(p);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Runs and expects success.
inline std::string Shell(const std::string& command) {
    int status = 0;
    std::string out = RunCommand(command, &status);
    EXPECT_EQ(status, 0) << command;
    return out;
}

// A picture whose colours vary in both directions, so a swapped channel or a shifted row shows.
inline Bytes Gradient(u32 width, u32 height, u32 channels) {
    Bytes b(size_t(width) * height * channels);
    for (u32 y = 0; y < height; y++)
        for (u32 x = 0; x < width; x++)
            for (u32 c = 0; c < channels; c++)
                b[(size_t(y) * width + x) * channels + c] =
                    u8((x * 255 / (width > 1 ? width - 1 : 1)) * (c == 0) +
                       (y * 255 / (height > 1 ? height - 1 : 1)) * (c == 1) + ((x + y) * 7) * (c == 2) +
                       40 * (c == 3));
    return b;
}

// PPM (3 channels) or PGM (1 channel) of the given samples.
inline void WritePnm(const std::string& path, u32 width, u32 height, u32 channels, const Bytes& samples) {
    std::string head =
        (channels == 1 ? "P5\n" : "P6\n") + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes b(head.begin(), head.end());
    b.insert(b.end(), samples.begin(), samples.end());
    WriteBytes(path, b);
}

// A JPEG made by cjpeg from a gradient.
inline void MakeJpeg(const std::string& path, u32 width, u32 height, u32 channels,
                     const std::string& options = "") {
    std::string pnm = path + (channels == 1 ? ".pgm" : ".ppm");
    WritePnm(pnm, width, height, channels, Gradient(width, height, channels));
    Shell("cjpeg " + options + " -outfile " + Quote(path) + " " + Quote(pnm));
    std::filesystem::remove(pnm);
}

// A 2 x 1 RGB PNG without metadata chunks.
inline Bytes TinyPng() {
    return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
            0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x7b,
            0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
            0xcf, 0xc0, 0xc0, 0xf0, 0x9f, 0x01, 0x00, 0x07, 0xff, 0x01, 0xff, 0x01, 0x7f, 0x89, 0xa7,
            0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

inline void PutLe(Bytes& b, size_t at, u32 v, int n) {
    for (int i = 0; i < n; i++) b[at + i] = u8(v >> (8 * i));
}

// A 2 x 1 24-bit BMP.
inline Bytes TinyBmp() {
    Bytes b(54 + 8, 0);
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 2, u32(b.size()), 4);
    PutLe(b, 10, 54, 4);
    PutLe(b, 14, 40, 4);
    PutLe(b, 18, 2, 4);
    PutLe(b, 22, 1, 4);
    PutLe(b, 26, 1, 2);
    PutLe(b, 28, 24, 2);
    for (int i = 0; i < 6; i++) b[54 + i] = u8(30 * i + 10);
    return b;
}

// A 2 x 1 uncompressed true-colour TGA.
inline Bytes TinyTga() {
    Bytes b(18 + 6, 0);
    b[2] = 2;
    PutLe(b, 12, 2, 2);
    PutLe(b, 14, 1, 2);
    b[16] = 24;
    b[17] = 0x20;
    for (int i = 0; i < 6; i++) b[18 + i] = u8(20 * i + 5);
    return b;
}

} // namespace jpegtest
