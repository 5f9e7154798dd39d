/*
 * Rectangle arithmetic on half-open extents, where x + w and y + h are the first column and row
 * outside. Growing and clipping change the rectangle in place.
 */
#include "image/rect.h"

#include <algorithm>

void IntRect::Inflate(i32 l, i32 t, i32 r, i32 b) {
    x -= l;
    y -= t;
    w += l + r;
    h += t + b;
}

// Grows just enough to cover the pixel and tells whether anything changed. With x = 2 and w = 3,
// px = 5 lies outside and makes w 4.
bool IntRect::Include(i32 px, i32 py) {
    bool changed = false;
    if (px < x) {
        w += x - px;
        x = px;
        changed = true;
    } else if (px >= x + w) {
        w = px - x + 1;
        changed = true;
    }
    if (py < y) {
        h += y - py;
        y = py;
        changed = true;
    } else if (py >= y + h) {
        h = py - y + 1;
        changed = true;
    }
    return changed;
}

void IntRect::Intersect(const IntRect& o) {
    if (o.x + o.w > x && x + w > o.x && o.y + o.h > y && y + h > o.y) {
        // Both far edges are taken before x and y change, since they depend on the old values.
        const i32 right = std::min(x + w, o.x + o.w), bottom = std::min(y + h, o.y + o.h);
        x = std::max(x, o.x);
        y = std::max(y, o.y);
        w = right - x;
        h = bottom - y;
    } else {
        x = y = w = h = 0;
    }
}

void IntRect::Union(const IntRect& o) {
    const i32 right = std::max(x + w, o.x + o.w), bottom = std::max(y + h, o.y + o.h);
    x = std::min(x, o.x);
    y = std::min(y, o.y);
    w = right - x;
    h = bottom - y;
}

IntRect IntRect::Intersection(const IntRect& a, const IntRect& b) {
    IntRect r = a;
    r.Intersect(b);
    return r;
}
