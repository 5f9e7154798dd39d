// The wooden frames: plain, moulded, thick and the old worn gilt one.
#include "styles.h"

namespace framegen {

namespace {

// Five wooden frames built on one mitred base. The base turns a point into a distance from the
// outer edge and hands it to the design's Profile, which gives the height there, while Material
// colours the same point by its nearest side. Each constructor sets the border and the wood before
// rendering starts, and the rendering methods only read them. Old goes its own way: it roughens
// both edges and its surface with noise.
constexpr float kPi = 3.14159265f;

// A frame of four mitred pieces of one profile around a rectangular hole.
class MitredFrame : public FrameStyle {
public:
    // Width of each piece, set by the derived constructors. Most profiles have their band limits
    // written out to end at this width, so changing it means changing them too; WoodBasic works
    // its inner edge out from border.
    float border = 100;

    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, border, border, width - border, kHeight - border, 0);
    }
    float Height(float x, float y) const override {
        return Profile(Outer(x, y), NearestSide(x, y, width, kHeight));
    }
    // Height at distance t from the outer edge. Shade samples 0.6 to each side of a point, so t
    // may fall slightly below 0 or go past border, and a profile must cope with both.
    virtual float Profile(float t, const Side& side) const = 0;

protected:
    // Darkens the joint where two pieces meet.
    static float Seam(const Side& s) { return 1.0f - 0.45f * std::exp(-s.mitre * s.mitre / 0.5f); }
};

Rgb Gold() {
    return {0.86f, 0.66f, 0.30f};
}

// Oak moulding: a rounded outer edge, a flat face, a cove and a bead at the sight edge.
class Wood : public MitredFrame {
public:
    Wood() {
        border = 95;
        look.light = {0.80f, 0.60f, 0.36f};
        look.dark = {0.47f, 0.29f, 0.14f};
        look.figure = 3.2f;
        look.ringScale = 0.12f;
        look.seed = 3;
    }
    float Profile(float t, const Side&) const override {
        // A quarter circle in height, 0 at t = 0 and 12 at t = 12. For a negative t the term under
        // the root would be negative, and the clamp makes it 0.
        const float edge = 12.0f * std::sqrt(Clamp01(1.0f - (1.0f - t / 12.0f) * (1.0f - t / 12.0f)));
        if (t < 12) return edge;
        if (t < 52) return 12;
        // A quarter sine wave from 12 down to 5, steep at the face and level at the foot; t = 62
        // gives about 7.
        if (t < 72) return 12.0f - 7.0f * std::sin(kPi * 0.5f * (t - 52) / 20.0f);
        if (t < 88) return 5.0f + Bead(t, 80, 6.5f);
        return 5.0f - 4.0f * SmoothStep(88, 95, t);
    }
    Surface Material(float x, float y) const override {
        const Side s = NearestSide(x, y, width, kHeight);
        Surface m;
        m.albedo = WoodColour(look, s.along, s.across, uint32_t(s.side)) * Seam(s);
        m.gloss = 0.22f;
        m.shininess = 28;
        // Darkens the cove and the outer half of the bead at 80, the parts that lie below the
        // face.
        m.occlusion = s.across > 52 && s.across < 80 ? 0.85f : 1.0f;
        return m;
    }

private:
    WoodLook look;
};

// A wide, chunky walnut frame rising to a ridge near its outer edge and sloping down to the photo,
// with knots in its grain.
class WoodThick : public MitredFrame {
public:
    WoodThick() {
        border = 165;
        look.light = {0.50f, 0.32f, 0.18f};
        look.dark = {0.19f, 0.10f, 0.05f};
        look.ringScale = 0.11f;
        look.figure = 3.5f;
        look.seed = 7;
    }
    float Profile(float t, const Side&) const override {
        // Climbs to the ridge of 40 at t = 38, then falls in a straight line to 10 at 148, so t =
        // 93 gives 25. A bead and a short drop to 2 at the photo finish it.
        if (t < 38) return 40.0f * std::sqrt(Clamp01(1.0f - (1.0f - t / 38.0f) * (1.0f - t / 38.0f)));
        if (t < 148) return 40.0f - 30.0f * (t - 38) / 110.0f;
        if (t < 160) return 10.0f + Bead(t, 154, 5.5f);
        return 10.0f - 8.0f * SmoothStep(160, 165, t);
    }
    Surface Material(float x, float y) const override {
        const Side s = NearestSide(x, y, width, kHeight);
        float across = s.across;
        float knot = 0;
        for (int k = 0; k < 3; k++) {
            // Spreads three knots along each piece and shifts them from side to side so that the
            // pieces do not match. kc is 60, 95 or 130, which keeps them on the slope between 38
            // and 148.
            const float ka = 140.0f + 330.0f * float(k) + 60.0f * float(s.side),
                        kc = 60.0f + 35.0f * float((k + s.side) % 3);
            const float du = (s.along - ka) / 26.0f, dv = (across - kc) / 9.0f;
            const float d2 = du * du + dv * dv;
            // Bends the grain round the knot by moving the place where the wood is looked up. On
            // side 0, the point at along 140 and across 60 is the centre of the first knot: it is
            // looked up at 69, and knot becomes 1, the darkest. The dark spot falls off faster
            // than the bend, so the grain still curves outside it.
            across += 9.0f * std::exp(-d2 * 0.5f);
            knot = std::max(knot, std::exp(-d2 * 3.0f));
        }
        Surface m;
        m.albedo =
            Mix(WoodColour(look, s.along, across, uint32_t(s.side)), Rgb{0.12f, 0.06f, 0.03f}, knot * 0.8f) *
            Seam(s);
        m.gloss = 0.3f;
        m.shininess = 22;
        return m;
    }

private:
    WoodLook look;
};

// A plain flat strip of pale pine with softened edges.
class WoodBasic : public MitredFrame {
public:
    WoodBasic() {
        border = 56;
        look.light = {0.94f, 0.82f, 0.62f};
        look.dark = {0.78f, 0.58f, 0.36f};
        look.ringScale = 0.085f;
        look.figure = 2.6f;
        look.seed = 11;
    }
    float Profile(float t, const Side&) const override {
        // Both edges rise over 3.5 units to a flat 8, so t = 1.75 gives 4, and the same holds 1.75
        // from the photo.
        return 8.0f * std::min(1.0f, std::min(t / 3.5f, (border - t) / 3.5f));
    }
    Surface Material(float x, float y) const override {
        const Side s = NearestSide(x, y, width, kHeight);
        Surface m;
        m.albedo = WoodColour(look, s.along, s.across, uint32_t(s.side)) * Seam(s);
        m.gloss = 0.08f;
        m.shininess = 12;
        return m;
    }

private:
    WoodLook look;
};

// Polished mahogany with an ogee face and a gilt slip at the sight edge.
class Classic2 : public MitredFrame {
public:
    Classic2() {
        border = 115;
        look.light = {0.58f, 0.24f, 0.13f};
        look.dark = {0.27f, 0.09f, 0.05f};
        look.ringScale = 0.2f;
        look.seed = 5;
    }
    float Profile(float t, const Side&) const override {
        if (t < 10) return 14.0f * std::sqrt(Clamp01(1.0f - (1.0f - t / 10.0f) * (1.0f - t / 10.0f)));
        // Half a cosine wave, level at both ends, from 14 at t = 10 through 19.5 at 40 to 25 at
        // 70. The face then drops to 10 at 92, where the gilt slip begins.
        if (t < 70) return 14.0f + 11.0f * (0.5f - 0.5f * std::cos(kPi * (t - 10) / 60.0f));
        if (t < 92) return 25.0f - 15.0f * SmoothStep(70, 92, t);
        if (t < 106) return 8.0f + Bead(t, 99, 5.5f);
        return 8.0f - 7.0f * SmoothStep(106, 115, t);
    }
    Surface Material(float x, float y) const override {
        const Side s = NearestSide(x, y, width, kHeight);
        Surface m;
        // The change from wood to gilt must stay at the 92 used in Profile, where the slip starts.
        if (s.across < 92) {
            m.albedo = WoodColour(look, s.along, s.across, uint32_t(s.side)) * Seam(s);
            m.gloss = 0.5f;
            m.shininess = 45;
        } else {
            m.albedo = Gold() * (0.95f + 0.1f * Fbm(x * 0.05f, y * 0.05f, 3, 41)) * Seam(s);
            m.metal = 1;
            m.gloss = 0.8f;
            m.shininess = 25;
        }
        return m;
    }

private:
    WoodLook look;
};

// A worn gilt frame: the gold rubbed off its raised parts down to the red ground and the wood,
// cracked, dirty in its recesses, its outer edge chipped.
class Old : public MitredFrame {
public:
    Old() {
        border = 105;
        holeShadow = 0.65f;
    }
    float Outer(float x, float y) const override {
        // Chips bite in from the edge, so every one stays open to the outside.
        const Side s = NearestSide(x, y, width, kHeight);
        // Up to 9 units are chipped away, depending only on the place along the side; the side
        // number picks a different stretch of noise for each. At across = 5 a full chip gives -4,
        // so the point counts as off the frame.
        const float chip = SmoothStep(0.05f, 0.3f, Fbm(s.along * 0.025f, float(s.side) * 7.3f, 4, 71)) * 9.0f;
        return s.across - chip;
    }
    float Hole(float x, float y) const override {
        // Naming the base class calls its version directly; a plain Hole call would come back here
        // without end. The noise makes the sight edge slightly uneven.
        return MitredFrame::Hole(x, y) + 2.0f * Fbm(x * 0.05f, y * 0.05f, 3, 73);
    }
    float Height(float x, float y) const override {
        // Measures from the unchipped edge, so a chip cuts the moulding away instead of pushing
        // its profile inwards. Profile ignores the side here, hence the empty one.
        return Profile(MitredFrame::Outer(x, y), Side()) + 1.2f * Fbm(x * 0.08f, y * 0.08f, 3, 75);
    }
    float Profile(float t, const Side&) const override {
        if (t < 12) return 12.0f * std::sqrt(Clamp01(1.0f - (1.0f - t / 12.0f) * (1.0f - t / 12.0f)));
        if (t < 58) return 12.0f - 6.0f * std::sin(kPi * (t - 12) / 46.0f);
        if (t < 92) return 12.0f + 9.0f * std::sqrt(Clamp01(1.0f - ((t - 75) / 17.0f) * ((t - 75) / 17.0f)));
        return 12.0f - 10.0f * SmoothStep(92, 105, t);
    }
    Surface Material(float x, float y) const override {
        const float h = Profile(MitredFrame::Outer(x, y), Side());
        // High parts wear first. The crest at 21 adds 0.225 and the cove's floor at 6 takes off
        // 0.15, before the noise is counted.
        const float wear =
            Fbm(x * 0.012f, y * 0.012f, 5, 77) + 0.5f * Fbm(x * 0.06f, y * 0.06f, 3, 79) + (h - 12) * 0.025f;
        const float cx = x + 25.0f * Fbm(x * 0.01f, y * 0.01f, 3, 85),
                    cy = y + 25.0f * Fbm(x * 0.01f + 3.1f, y * 0.01f, 3, 87);
        // A crack needs both noises near zero at once, since their sum must stay below 0.02. The
        // finer noise thereby breaks up the long lines of the coarse one, and the warped
        // coordinates make them wander.
        const float crack = 1.0f - SmoothStep(0.004f, 0.02f,
                                              std::fabs(Noise(cx * 0.022f, cy * 0.022f, 81)) +
                                                  0.4f * std::fabs(Noise(cx * 0.09f, cy * 0.09f, 89)));
        const float grime = Clamp01(0.5f + Fbm(x * 0.008f, y * 0.008f, 4, 83));
        const float recess = 1.0f - Clamp01((h - 4) / 14.0f);
        Surface m;
        const Rgb gilt{0.66f, 0.52f, 0.26f}, bole{0.42f, 0.20f, 0.12f}, wood{0.22f, 0.14f, 0.08f};
        const float rubbed = SmoothStep(0.16f, 0.24f, wear);
        // Starts above the 0.24 at which the gold is fully gone, so a band of red ground shows
        // between gilt and bare wood.
        const float bare = SmoothStep(0.27f, 0.36f, wear);
        m.albedo = Mix(Mix(gilt, bole, rubbed), wood, bare);
        // Metal and most of the gloss go with the gold: gloss falls from 0.34 to 0.04.
        m.metal = 0.75f * (1.0f - rubbed);
        m.gloss = 0.3f * (1.0f - rubbed) + 0.04f;
        m.shininess = 12;
        // Tarnish everywhere, dirt in the recesses, cracks through the gesso.
        m.albedo = Tint(m.albedo, Rgb{0.86f, 0.78f, 0.62f});
        // Dirt needs grime to show at all; it covers at most 0.2 on the crests and 0.65 in
        // recesses of height 4 or less. Cracks are mixed in afterwards so that they stay dark over
        // it.
        m.albedo = Mix(m.albedo, Rgb{0.16f, 0.12f, 0.07f}, 0.2f * grime + 0.45f * recess * grime);
        m.albedo = Mix(m.albedo, Rgb{0.08f, 0.06f, 0.04f}, crack * 0.75f);
        return m;
    }
};

} // namespace

std::unique_ptr<FrameStyle> MakeWood() {
    return std::make_unique<Wood>();
}
std::unique_ptr<FrameStyle> MakeWoodThick() {
    return std::make_unique<WoodThick>();
}
std::unique_ptr<FrameStyle> MakeWoodBasic() {
    return std::make_unique<WoodBasic>();
}
std::unique_ptr<FrameStyle> MakeClassic2() {
    return std::make_unique<Classic2>();
}
std::unique_ptr<FrameStyle> MakeOld() {
    return std::make_unique<Old>();
}

} // namespace framegen
