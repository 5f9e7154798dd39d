// The brushes the user paints with: five generated shapes (a circle and four turned ellipses, all
// with a soft edge) and brushes added from images, each made on demand at a size and an opacity as
// an 8-bit grey image (255 = full paint).
#pragma once

#include "image/kelimage.h"
#include "image/ptrlist.h"
#include "image/types.h"

class BrushSet {
public:
    // Types 0 .. 4 are generated; 5 and up are the added brushes in the order added.
    static constexpr int kGeneratedCount = 5;
    // The largest brush, in pixels across: far beyond what the window offers, while a brush (its
    // size squared in bytes, rebuilt on every change) stays cheap. A larger size makes no brush,
    // and nothing is painted until a size within range is set.
    static constexpr int kMaxSize = 2048;

    BrushSet() = default;
    BrushSet(const BrushSet&) = delete;
    BrushSet& operator=(const BrushSet&) = delete;

    // Rebuilds the current brush and answers it; opacity runs from 0.0 to 1.0. A type that is not
    // one of Count() makes the circle; a size below 1 or too large to allocate makes an empty brush.
    const KelImage& Make(int type, int size, float opacity);
    // The same with the opacity in percent.
    const KelImage& MakeForEngine(int type, int size, int opacityPercent);
    const KelImage& Current() const { return current_; }

    // The generated shape of size s, aspect a (height over width before turning), turned by angle
    // t radians, with soft edge e pixels wide, at opacity o.
    const KelImage& MakeEllipse(float s, float a, float t, float e, float o);
    // An added brush resampled to size x size.
    const KelImage& MakeFromAdded(u32 index, int size, float opacity);

    // Appends a brush made from any image, pixel for pixel: dark pixels paint, white ones do not.
    // False, adding nothing, for an image without pixels or of an unknown format.
    bool AddBrush(const KelImage& image);
    u32 AddedCount() const { return added_.Count(); }
    const KelImage* Added(u32 index) const { return index < added_.Count() ? added_[index] : nullptr; }
    // The number of brush types.
    int Count() const { return kGeneratedCount + int(added_.Count()); }

    // The soft edge's width for a generated brush of the given size: none for the smallest
    // brushes, growing with the size up to 0.4 of it.
    static double SoftEdge(int size);

private:
    KelImage current_{PF_GRAY8};
    DynList<KelImage> added_;
};
