/*
 * Turns geometric inside-tests into smooth-edged pixels and saves them as PNG. The shape builders
 * return closures holding copies of their arguments, so a combined shape owns its parts. No
 * geometry is evaluated until a canvas samples it: Paint asks Coverage about each pixel and blends
 * the colour into the RGBA buffer, which WritePng encodes row by row. Paint order matters, as
 * later shapes cover earlier ones.
 */
#include "raster.h"

#include <png.h>

#include <cmath>
#include <cstdio>

namespace uiart {

namespace {

constexpr int kSamples = 8;
constexpr double kPi = 3.14159265358979323846;

double DistanceToSegment(double px, double py, double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length2 = dx * dx + dy * dy;
    // A zero-length segment takes t = 0, which avoids dividing by zero and makes a Capsule with
    // equal ends a circle.
    double t = length2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}

} // namespace

Shape RoundRect(double x0, double y0, double x1, double y1, double radius) {
    return [=](double x, double y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // Clamps the point to the rectangle inset by radius, so only corners are rounded. With
        // corner (0, 0) and radius 2, (1, 1) clamps to (2, 2), squared distance 2 <= 4, inside.
        // The radius must not exceed half the shorter side, or the limits cross.
        const double cx = x < x0 + radius ? x0 + radius : x > x1 - radius ? x1 - radius : x;
        const double cy = y < y0 + radius ? y0 + radius : y > y1 - radius ? y1 - radius : y;
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

Shape Capsule(double x0, double y0, double x1, double y1, double halfWidth) {
    return [=](double x, double y) { return DistanceToSegment(x, y, x0, y0, x1, y1) <= halfWidth; };
}

Shape ArcBand(double cx, double cy, double r, double halfWidth, double fromDeg, double toDeg) {
    return [=](double x, double y) {
        const double d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
        if (std::fabs(d - r) > halfWidth) return false;
        // Design y grows downwards; angles are taken with y up.
        double a = std::atan2(cy - y, x - cx) * 180 / kPi;
        while (a < fromDeg) a += 360;
        return a <= toDeg;
    };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
    return [points = std::move(points)](double x, double y) {
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto [xi, yi] = points[i];
            const auto [xj, yj] = points[j];
            // The first test holds only when the ends lie on different sides of y, so yj - yi is
            // never zero in the division.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        return inside;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape MirrorX(Shape shape) {
    // Reflects about x = 32 by sampling the opposite side: x = 20 reads the shape at 44.
    return [=](double x, double y) { return shape(64 - x, y); };
}

Canvas::Canvas(int size) : size_(size), rgba_(std::size_t(size) * std::size_t(size) * 4, 0) {}

double Canvas::Coverage(const Shape& shape, int x, int y) const {
    const double unit = 64.0 / size_;
    int hits = 0;
    for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
            if (shape((x + (sx + 0.5) / kSamples) * unit, (y + (sy + 0.5) / kSamples) * unit)) ++hits;
    return double(hits) / (kSamples * kSamples);
}

void Canvas::Paint(const Shape& shape, Colour colour) {
    const double src[3] = {double(colour.r), double(colour.g), double(colour.b)};
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            const double a = Coverage(shape, x, y);
            // Skipping uncovered pixels also keeps out above zero for the division below.
            if (a <= 0) continue;
            std::uint8_t* p = Pixel(x, y);
            const double below = p[3] / 255.0;
            // Over a clear pixel below is 0, so the colour stays pure and only alpha drops. Two
            // half-covering paints give about 0.75, not 1, so join abutting shapes with Union
            // first.
            const double out = a + below * (1 - a);
            for (int c = 0; c < 3; ++c)
                p[c] = std::uint8_t(std::lround((src[c] * a + p[c] * below * (1 - a)) / out));
            p[3] = std::uint8_t(std::lround(out * 255));
        }
}

bool Canvas::WritePng(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // A libpng error jumps back here with a nonzero value, skipping the body with ok still false.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(size_), png_uint_32(size_), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < size_; ++y) png_write_row(png, Pixel(0, y));
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    // Closing comes first so that it happens even after a failure, and a failed final flush counts
    // as an error.
    return std::fclose(file) == 0 && ok;
}

} // namespace uiart
