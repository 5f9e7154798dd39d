// A small vector painter for flat interface pictures: shapes are inside-tests in a 64-unit design
// square, painted with supersampled coverage onto a straight-alpha RGBA canvas of any size.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace uiart {

struct Colour {
    std::uint8_t r, g, b;
};

// True where the design point (in units of the 64-unit square) is inside the shape.
using Shape = std::function<bool(double x, double y)>;

Shape RoundRect(double x0, double y0, double x1, double y1, double radius);
Shape Circle(double cx, double cy, double r);
// A line segment with round ends, the given half width either side.
Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth);
// Part of a ring between two angles in degrees (0 to the right, counter-clockwise with y up), ends
// cut square.
Shape ArcBand(double cx, double cy, double r, double halfWidth, double fromDeg, double toDeg);
// A closed polygon, even-odd filled.
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);
Shape MirrorX(Shape shape);

class Canvas {
public:
    explicit Canvas(int size);
    int Size() const { return size_; }
    // Paints the shape over what is there, with its coverage of each pixel as opacity.
    void Paint(const Shape& shape, Colour colour);
    // Fraction of the pixel inside the shape, from 8 x 8 samples.
    double Coverage(const Shape& shape, int x, int y) const;
    std::uint8_t* Pixel(int x, int y) {
        return &rgba_[(std::size_t(y) * std::size_t(size_) + std::size_t(x)) * 4];
    }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba_[(std::size_t(y) * std::size_t(size_) + std::size_t(x)) * 4];
    }
    // Written without time or text chunks, so the file is the same from run to run.
    bool WritePng(const std::string& path) const;

private:
    int size_;
    std::vector<std::uint8_t> rgba_;
};

} // namespace uiart
