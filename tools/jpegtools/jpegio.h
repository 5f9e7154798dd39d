// JPEG in and out of memory through libjpeg, and files as bytes, for the generators of the built-in
// pictures and their checks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace jpegtools {

struct JpegSettings {
    // jpeg_set_quality's 1..100, or with linearScale a percent of the standard tables.
    int quality = 90;
    bool linearScale = false;
    // Chroma at full resolution: thin light strokes and small patterns would otherwise bleed colour.
    bool fullChroma = false;
};

// Rows of w x components bytes; components 3 (RGB) or 1 (grey).
std::vector<unsigned char> EncodeJpeg(const unsigned char* pixels, int w, int h, int components,
                                      const JpegSettings& settings);
inline std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& pixels, int w, int h,
                                             int components, int quality, bool fullChroma) {
    return EncodeJpeg(pixels.data(), w, h, components, {quality, false, fullChroma});
}
// Decoded to components channels (3 or 1); false when the data is no JPEG.
bool DecodeJpeg(const std::vector<unsigned char>& jpeg, int components, std::vector<unsigned char>* pixels,
                int* w, int* h);

// Comment segments (with text at their start) inserted before the end-of-image marker until the file is
// target bytes long; false when it is no whole JPEG, is longer already or the rest is too small for a
// segment.
bool PadJpegToSize(std::vector<unsigned char>& jpg, size_t target, const char* text);
// The smallest comment segment: its marker and length word alone.
constexpr size_t kMinJpegComment = 4;

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes);
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace jpegtools
