// JPEG in and out of memory through libjpeg, for the frame pictures and their checks.
#pragma once

#include <string>
#include <vector>

namespace framegen {

// components 3 (RGB) or 1 (grey).
std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& pixels, int w, int h, int components,
                                      int quality, bool fullChroma);
// Decoded to components channels (3 or 1); false when the data is no JPEG.
bool DecodeJpeg(const std::vector<unsigned char>& jpeg, int components, std::vector<unsigned char>* pixels,
                int* w, int* h);
bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes);
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);

} // namespace framegen
