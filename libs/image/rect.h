// Value types for positions and areas. A rectangle covers x .. x + w - 1 and y .. y + h - 1;
// (0, 0, -1, -1) marks "no rectangle yet", which callers test for before growing one.
#pragma once

#include "image/types.h"

struct FloatPoint;

struct IntRect {
    i32 x = 0, y = 0, w = -1, h = -1;

    IntRect() = default;
    IntRect(i32 x_, i32 y_, i32 w_, i32 h_) : x(x_), y(y_), w(w_), h(h_) {}

    bool IsUnset() const { return w == -1 && h == -1; }
    void Inflate(i32 l, i32 t, i32 r, i32 b);
    bool Include(i32 px, i32 py);
    void Intersect(const IntRect& o);
    void Union(const IntRect& o);
    static IntRect Intersection(const IntRect& a, const IntRect& b);

    bool operator==(const IntRect& o) const = default;
};

struct FloatRect {
    float x = 0, y = 0, w = -1.0f, h = -1.0f;

    FloatRect() = default;
    FloatRect(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    void Set(const FloatRect& o) { *this = o; }
};

struct FloatPoint {
    float x, y;

    FloatPoint(double x_, double y_) : x(float(x_)), y(float(y_)) {}
};

inline FloatPoint operator-(const FloatPoint& a, const FloatPoint& b) {
    return FloatPoint(a.x - b.x, a.y - b.y);
}
inline FloatPoint operator*(const FloatPoint& p, double s) {
    const float f = float(s);
    return FloatPoint(f * p.x, f * p.y);
}

struct IntPoint {
    i32 x, y;

    IntPoint(i32 x_, i32 y_) : x(x_), y(y_) {}
    explicit IntPoint(const FloatPoint& p) : x(i32(p.x)), y(i32(p.y)) {}
};
