// The about box's picture: a small evening landscape, first laid out as a smooth scene and then
// painted over in brush strokes, coarse to fine, each following the scene's contours, as the program
// itself turns a photograph into a painting.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace aboutart {

struct Rgb {
    float r, g, b;
};

class Picture {
public:
    Picture(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb& At(int x, int y) { return rgb_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    const Rgb& At(int x, int y) const { return rgb_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    float& Alpha(int x, int y) { return alpha_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    float Alpha(int x, int y) const { return alpha_[std::size_t(y) * std::size_t(width_) + std::size_t(x)]; }
    // Written to a temporary name and renamed, so a failed run leaves no partial file; without time
    // or text chunks, so the file is the same from run to run.
    bool WritePng(const std::string& path) const;

private:
    int width_, height_;
    std::vector<Rgb> rgb_;
    std::vector<float> alpha_;
};

// The smooth scene the strokes sample.
Picture PaintScene(int width, int height);
// The scene painted over in strokes, with rounded corners.
Picture PaintArtwork(const Picture& scene, std::uint32_t seed);

} // namespace aboutart
