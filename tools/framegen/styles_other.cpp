// The gilt, painted, stone and matted frames.
#include "styles.h"

namespace framegen {

namespace {

// Seven frame designs, sampled point by point by the renderer. At first asks Outer whether a point
// lies off the frame, then Hole whether it lies over the photo; on the frame itself, Shade takes
// the slope from four Height samples and the colour from Material. Outer is negative off the frame
// and Hole is negative over the photo, so the designs work in bands measured from either edge.
// Where Height and Material both split the frame, their limits must agree. Render's threads share
// one style, so these methods keep no state between calls.
constexpr float kPi = 3.14159265f;

Rgb Gold() {
    return {0.88f, 0.68f, 0.30f};
}

// The gilding shared by these designs. The tone varies with picture position rather than with the
// moulding, so it runs on unbroken from one gilt part to the next. With metal at 1, Shade uses its
// metal colour and tints the highlight with the albedo.
Surface GoldSurface(float x, float y, float occlusion) {
    Surface m;
    m.albedo = Gold() * (0.92f + 0.16f * Fbm(x * 0.04f, y * 0.04f, 3, 201));
    m.metal = 1;
    m.gloss = 0.85f;
    m.shininess = 24;
    m.occlusion = occlusion;
    return m;
}

// Rises as a quarter circle from 0 at t = 0 to r at t = r and stays there. With r = 12, t = 6
// gives u = 0.5 and a height of about 10.4. The clamp matters because Shade samples 0.6 to each
// side and so can pass a slightly negative t, which gives 0.
float QuarterRound(float t, float r) {
    const float u = Clamp01(1.0f - t / r);
    return r * std::sqrt(1.0f - u * u);
}

// A carved rosette of eight petals, height above its ground; 0 outside its radius.
float Rosette(float dx, float dy, float radius) {
    // The early return keeps k above 0, so the square root below is defined. The petal factor
    // swings between 0.1 in the grooves and 1 on the crests, eight times a turn. The SmoothStep
    // flattens the petals near the centre, where the angle changes too quickly to be drawn.
    // Halfway out, k is 0.5 and a crest stands about 12.8 high, a groove about 6.2.
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r >= radius) return 0;
    const float a = std::atan2(dy, dx);
    const float petal = 0.55f + 0.45f * std::cos(8.0f * a);
    const float k = 1.0f - r / radius;
    return 16.0f * std::sqrt(k) * (0.35f + 0.65f * petal * SmoothStep(0.08f, 0.3f, r / radius)) +
           6.0f * k * k;
}

// A modern gallery frame: a slim black lacquered moulding and a wide off-white mat whose bevelled
// cut shows its white core, the bottom margin wider as a gallery's are.
class Art : public FrameStyle {
public:
    static constexpr float kFrame = 34, kBevel = 7;
    // The mat is thin, so its shadow is weak and short. At looks up the hole distance 5 units
    // towards the light, which is 2.1 to the left and 2.9 up.
    Art() { holeShadow = 0.25f, holeShadowReach = 5; }
    // The margins are 150 at the sides, 160 at the top and 190 at the bottom.
    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, 150, 160, width - 150, kHeight - 190, 0);
    }
    float Height(float x, float y) const override {
        const float t = Outer(x, y);
        // The moulding is a half ellipse 34 wide, 10 high at its edges and 17 at its middle, t =
        // 17. The 17s are half of kFrame written out, so they must change with it.
        if (t < kFrame)
            return 10.0f + 7.0f * std::sqrt(Clamp01(1.0f - ((t - 17) / 17.0f) * ((t - 17) / 17.0f)));
        // The mat lies flat at 4 and drops to 0 over the last kBevel units before the photo.
        return 4.0f * Clamp01(Hole(x, y) / kBevel);
    }
    // Uses the same limits as Height, so the white core lies exactly on the sloping cut and the
    // black on the moulding. The shading of the mat starts at 0.6 beside the moulding and is back
    // to about 0.85 six units further in.
    Surface Material(float x, float y) const override {
        const float t = Outer(x, y);
        Surface m;
        if (t < kFrame) {
            m.albedo = Rgb{0.055f, 0.055f, 0.06f};
            m.gloss = 0.55f;
            m.shininess = 60;
        } else if (Hole(x, y) < kBevel) {
            m.albedo = Rgb{0.98f, 0.975f, 0.95f};
            m.gloss = 0.02f;
        } else {
            m.albedo = Rgb{0.93f, 0.915f, 0.875f} * (1.0f + 0.04f * Fbm(x * 0.35f, y * 0.35f, 3, 211));
            m.gloss = 0.02f;
            // The moulding stands above the mat and shades its edge.
            m.occlusion = 1.0f - 0.4f * std::exp(-(t - kFrame) / 6.0f);
        }
        return m;
    }
};

// An ornate gilt moulding: outer bead, cove, a big rounded torus, a row of pearls and a fine sight
// edge, with carved rosettes in its corners.
class Classic1 : public FrameStyle {
public:
    static constexpr float kBorder = 135;
    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, kBorder, kBorder, width - kBorder, kHeight - kBorder, 0);
    }
    // The moulding without its corners, as bands of the distance from the nearest side. The tests
    // run outwards to inwards and each relies on the ones before it having failed. The last band
    // sinks to 1 at t = 135, which is kBorder, so a change of border means moving these limits
    // too.
    float Base(float x, float y) const {
        const Side s = NearestSide(x, y, width, kHeight);
        const float t = s.across;
        if (t < 12) return QuarterRound(t, 12);
        if (t < 20) return 12;
        if (t < 55) return 12.0f - 8.0f * std::sin(kPi * (t - 20) / 35.0f);
        if (t < 95) return 12.0f + 16.0f * std::sqrt(Clamp01(1.0f - ((t - 75) / 20.0f) * ((t - 75) / 20.0f)));
        if (t < 110) {
            // Repeats a pearl every 14 units along the side. The added 1000 keeps the argument of
            // fmod positive, since a negative one would give a negative remainder; it also shifts
            // the row, so that along = 1 gives u = 0, a pearl's centre. The pearls are spheres of
            // radius 6 centred in the band at 102.5, which leaves gaps of 2 between them.
            const float u = std::fmod(s.along + 1000.0f, 14.0f) - 7.0f, v = t - 102.5f;
            return 9.0f + std::sqrt(std::max(0.0f, 36.0f - u * u - v * v));
        }
        if (t < 124) return 9.0f - 6.0f * std::sin(kPi * (t - 110) / 14.0f);
        return 9.0f + Bead(t, 128, 4.5f) - 8.0f * SmoothStep(131, 135, t);
    }
    float Height(float x, float y) const override {
        float h = Base(x, y);
        // Picks the nearest corner by halves of the frame, so one Rosette call serves all four.
        // The centre lies 62 in from both edges and the radius is 54, so the carving spans 8 to
        // 116 and stays on the border of 135.
        const float cx = x < width * 0.5f ? 62.0f : width - 62.0f,
                    cy = y < kHeight * 0.5f ? 62.0f : kHeight - 62.0f;
        const float r = Rosette(x - cx, y - cy, 54);
        // Taking the larger height lets the rosette cover the moulding but never cut into it. The
        // test for r > 0 keeps its ground of 14 from showing as a flat disc outside the radius.
        if (r > 0) h = std::max(h, 14.0f + r);
        return h;
    }
    Surface Material(float x, float y) const override {
        // Low parts are darkened as if less light reached them: height 0 gives 0.5, and 26 or more
        // gives 1.
        return GoldSurface(x, y, 0.5f + 0.5f * Clamp01(Height(x, y) / 26.0f));
    }
};

// A painted frame with curved sides: its sight edge bows in towards the photo between rounded
// corners, gilt beads follow both edges, and it stands off the wall with a soft shadow.
class Curved : public FrameStyle {
public:
    static constexpr float kMargin = 8, kInset = 100, kBow = 42;
    Curved() { holeShadow = 0.5f; }
    float Outer(float x, float y) const override {
        // RoundRectSd is negative inside the rectangle, so the sign is turned to make the distance
        // positive on the frame.
        return -RoundRectSd(x, y, kMargin, kMargin, width - kMargin, kHeight - kMargin, 70);
    }
    float OuterShadow(float x, float y) const override {
        // Moving the sample point by -5 and -7 moves the shadow 5 right and 7 down. Margin and
        // corner radius repeat those in Outer, so that the shadow keeps the frame's shape; its
        // strength is 0.55 under the frame and fades to 0 at 9 units outside the moved outline.
        const float d = RoundRectSd(x - 5, y - 7, kMargin, kMargin, width - kMargin, kHeight - kMargin, 70);
        return 0.55f * (1.0f - SmoothStep(-4.0f, 9.0f, d));
    }
    float Hole(float x, float y) const override {
        const float x0 = kInset, y0 = kInset + 10, x1 = width - kInset, y1 = kHeight - kInset - 10;
        float d = RoundRectSd(x, y, x0, y0, x1, y1, 26);
        const float hw = (x1 - x0) * 0.5f, hh = (y1 - y0) * 0.5f, cx = (x0 + x1) * 0.5f,
                    cy = (y0 + y1) * 0.5f;
        // Each side is an arc of a large circle outside the hole.
        const float rx = (hw * hw + kBow * kBow) / (2 * kBow), ry = (hh * hh + kBow * kBow) / (2 * kBow);
        // Positive inside the circle, which is the frame's side of the hole distance. A maximum
        // with d therefore takes the area of each arc away from the hole.
        auto arc = [](float px, float py, float ox, float oy, float r) {
            return r - std::sqrt((px - ox) * (px - ox) + (py - oy) * (py - oy));
        };
        // The centre is placed so that the circle reaches y0 + kBow at the middle of the side and
        // y0 at its ends. The other three sides mirror this, and the smooth maximum rounds the
        // joins between them.
        d = SmoothMax(d, arc(x, y, cx, y0 + kBow - rx, rx), 14);
        d = SmoothMax(d, arc(x, y, cx, y1 - kBow + rx, rx), 14);
        d = SmoothMax(d, arc(x, y, x0 + kBow - ry, cy, ry), 14);
        d = SmoothMax(d, arc(x, y, x1 - kBow + ry, cy, ry), 14);
        return d;
    }
    float Height(float x, float y) const override {
        // A smooth cushion between the two edges: no mitre creases on a painted frame.
        const float h = Hole(x, y);
        const float o = std::min(
            Outer(x, y), SoftEdgeDistance(x, y, kMargin, kMargin, width - kMargin, kHeight - kMargin, 14));
        // The position across the frame as a fraction, 0 at the photo and 1 at the outer edge, so
        // the cushion fits whatever width the bowed sides leave. At 0.5 it is 24 high. The lower
        // limit of 1 keeps the divisor from reaching zero.
        const float s = Clamp01(h / std::max(h + o, 1.0f));
        return 24.0f * std::sqrt(std::sin(kPi * s)) + Bead(h, 7, 6) + Bead(o, 6, 5);
    }
    Surface Material(float x, float y) const override {
        const float h = Hole(x, y), o = Outer(x, y);
        // The gilding ends where the beads in Height end: 7 + 6 = 13 from the photo and 6 + 5 = 11
        // from the outer edge.
        if (h < 13 || o < 11) return GoldSurface(x, y, 1);
        Surface m;
        // Thin lines where the turbulence comes close to zero; from 0.02 up there is no crackle.
        const float crackle = 1.0f - SmoothStep(0.0f, 0.02f, Turbulence(x * 0.03f, y * 0.03f, 3, 221));
        m.albedo = Rgb{0.55f, 0.66f, 0.60f} * (0.95f + 0.1f * Fbm(x * 0.01f, y * 0.01f, 3, 223));
        m.albedo = Mix(m.albedo, Rgb{0.30f, 0.36f, 0.32f}, crackle * 0.5f);
        m.gloss = 0.35f;
        m.shininess = 35;
        return m;
    }
};

// A richly ornamented frame: a gilt bead, a burgundy band set with gilt studs, a field of gilt
// quatrefoils on deep blue, a twisted gilt rope, and square corner blocks carrying rosettes.
class Decorative : public FrameStyle {
public:
    static constexpr float kBorder = 140;
    Decorative() { holeShadow = 0.5f; }
    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, kBorder, kBorder, width - kBorder, kHeight - kBorder, 0);
    }
    enum Part { kGilt, kBurgundy, kBlue };
    // The height and which material shows.
    float Relief(float x, float y, Part* part) const {
        const bool cornerX = x < kBorder || x > width - kBorder,
                   cornerY = y < kBorder || y > kHeight - kBorder;
        if (cornerX && cornerY) {
            const float cx = x < kBorder ? kBorder * 0.5f : width - kBorder * 0.5f;
            const float cy = y < kBorder ? kBorder * 0.5f : kHeight - kBorder * 0.5f;
            // The distance to the nearest edge of the corner block, so its gilt bead runs round
            // all four sides of the square. The rosette's radius of 50 fits within the 58 that the
            // bead leaves.
            const float edge =
                std::min(kBorder * 0.5f - std::fabs(x - cx), kBorder * 0.5f - std::fabs(y - cy));
            if (edge < 12) {
                *part = kGilt;
                return 8.0f + Bead(edge, 6, 6);
            }
            const float r = Rosette(x - cx, y - cy, 50);
            *part = r > 0.5f ? kGilt : kBurgundy;
            return 8.0f + r;
        }
        const Side s = NearestSide(x, y, width, kHeight);
        const float t = s.across, a = s.along;
        if (t < 12) {
            *part = kGilt;
            return 8.0f + Bead(t, 6, 6);
        }
        if (t < 34) {
            // Studs of radius 5, one every 22 units, centred at 23 in the band from 12 to 34.
            // Outside a stud the maximum gives 0, which also selects the burgundy ground.
            const float u = std::fmod(a + 1000.0f, 22.0f) - 11.0f, v = t - 23.0f;
            const float stud = std::sqrt(std::max(0.0f, 25.0f - u * u - v * v));
            *part = stud > 0 ? kGilt : kBurgundy;
            return 8.0f + stud;
        }
        if (t < 112) {
            const float period = 78;
            // The offset is a whole number of periods, so it keeps fmod positive without moving
            // the pattern: along = 39 gives u = 0, the centre of a quatrefoil. The band from 34 to
            // 112 is also 78 wide, so the cells are square.
            const float u = std::fmod(a + 1000.0f * period, period) - period * 0.5f, v = t - 73.0f;
            const float r = std::sqrt(u * u + v * v), ang = std::atan2(v, u);
            // The petals reach 30 along the two axes and 7.2 on the diagonals. The raised centre
            // of radius 7 below thus always lies within them.
            const float petal = 30.0f * (0.62f + 0.38f * std::cos(4.0f * ang));
            if (r < petal) {
                *part = kGilt;
                return 6.0f + 10.0f * std::sqrt(1.0f - r / petal) + 3.0f * (r < 7 ? std::sqrt(1 - r / 7) : 0);
            }
            // The diamonds sit on the cell boundaries, where |u| is 39, and so fill the gaps
            // between quatrefoils. Petals are tested first and win where their tips touch.
            const float u2 = std::fabs(std::fabs(u) - period * 0.5f), diamond = 10.0f - (u2 + std::fabs(v));
            if (diamond > 0) {
                *part = kGilt;
                return 6.0f + diamond * 0.6f;
            }
            *part = kBlue;
            return 6;
        }
        if (t < 128) {
            *part = kGilt;
            // The strands repeat about every 11.2 units along the side, and the 1.4 * t term
            // slants them. The sine across the band brings the rope down to its ground at both
            // edges.
            const float twist = std::fabs(std::sin(0.28f * (a + 1.4f * t)));
            return 6.0f + 5.0f * std::sqrt(twist) * std::sin(kPi * (t - 112) / 16.0f);
        }
        *part = kBurgundy;
        return 6.0f - 5.0f * SmoothStep(132, 140, t);
    }
    float Height(float x, float y) const override {
        Part p;
        return Relief(x, y, &p);
    }
    Surface Material(float x, float y) const override {
        Part p;
        const float h = Relief(x, y, &p);
        if (p == kGilt) return GoldSurface(x, y, 0.75f + 0.25f * Clamp01((h - 6) / 10.0f));
        Surface m;
        m.albedo = p == kBlue ? Rgb{0.09f, 0.13f, 0.30f} : Rgb{0.42f, 0.07f, 0.11f};
        m.albedo = m.albedo * (0.93f + 0.12f * Fbm(x * 0.05f, y * 0.05f, 3, 231));
        m.gloss = 0.3f;
        m.shininess = 30;
        m.occlusion = 0.85f;
        return m;
    }
};

// Polished white marble with grey veins, in four mitred pieces, with a bevelled sight edge.
class Marble : public FrameStyle {
public:
    static constexpr float kBorder = 120;
    Marble() { holeShadow = 0.5f; }
    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, kBorder, kBorder, width - kBorder, kHeight - kBorder, 0);
    }
    float Height(float x, float y) const override {
        const float t = Outer(x, y);
        // A small rounded edge, a flat face 8 high and, from t = 90, a straight bevel that falls
        // to 1 at the sight edge; t = 105 gives 4.5.
        if (t < 8) return QuarterRound(t, 8);
        if (t < 90) return 8;
        return 8.0f - 7.0f * (t - 90) / 30.0f;
    }
    Surface Material(float x, float y) const override {
        const Side s = NearestSide(x, y, width, kHeight);
        // Shifts the noise by a different amount for each side, so that veins break off at the
        // mitres as they do between separate slabs.
        const float ox = float(s.side) * 311.0f, oy = float(s.side) * 173.0f;
        const float px = x + ox, py = y + oy;
        // Soft grey clouds; veins flowing along a diagonal where a stretched, warped noise crosses
        // zero, broad ones with a halo and finer ones between.
        const float cloud = Fbm(px * 0.003f, py * 0.003f, 5, 245);
        // Turns the coordinates to the direction (0.8, 0.6) and scales them unequally, which makes
        // the pattern about 3.4 times as long along that diagonal as across it.
        const float u = (px * 0.8f + py * 0.6f) * 0.0016f, w = (py * 0.8f - px * 0.6f) * 0.0055f;
        const float wu = u + 0.9f * Fbm(u * 2.0f, w * 2.0f, 4, 247),
                    ww = w + 0.9f * Fbm(u * 2.0f + 5.2f, w * 2.0f, 4, 249);
        const float v = std::fabs(Fbm(wu, ww, 6, 241));
        const float breadth = 0.012f + 0.03f * Clamp01(0.5f + Fbm(px * 0.004f, py * 0.004f, 3, 251));
        const float vein = 1.0f - SmoothStep(0.0f, breadth, v);
        const float halo = 1.0f - SmoothStep(0.0f, 0.12f, v);
        const float v2 = std::fabs(Fbm(wu * 3.1f + 1.7f, ww * 2.3f, 5, 253));
        // The fine veins fade with the clouds: none where cloud is -0.1 or less, full strength
        // from 0.2.
        const float fine = (1.0f - SmoothStep(0.0f, 0.012f, v2)) * SmoothStep(-0.1f, 0.2f, cloud);
        Surface m;
        m.albedo = Rgb{0.95f, 0.945f, 0.93f};
        m.albedo = Mix(m.albedo, Rgb{0.80f, 0.81f, 0.83f}, 0.55f * SmoothStep(-0.15f, 0.35f, cloud));
        m.albedo = Mix(m.albedo, Rgb{0.70f, 0.72f, 0.75f}, 0.4f * halo);
        m.albedo = Mix(m.albedo, Rgb{0.38f, 0.40f, 0.44f}, Clamp01(0.8f * vein + 0.45f * fine));
        // Draws the joint as a thin line, half as bright at the mitre itself and about 0.96 as
        // bright one unit away.
        m.albedo = m.albedo * (1.0f - 0.5f * std::exp(-s.mitre * s.mitre / 0.4f));
        m.gloss = 0.7f;
        m.shininess = 70;
        return m;
    }
};

// An oval portrait mat: a dark walnut moulding round an ivory mat with an oval cut, a gilt line
// following the oval.
class Round1 : public FrameStyle {
public:
    static constexpr float kFrame = 48, kBevel = 7;
    Round1() { holeShadow = 0.25f, holeShadowReach = 5; }
    float Hole(float x, float y) const override {
        // The radii leave 122 at the sides and 132 at top and bottom where the oval comes closest
        // to the edge.
        return EllipseSd(x, y, width * 0.5f, kHeight * 0.5f, width * 0.5f - 122, kHeight * 0.5f - 132);
    }
    float Height(float x, float y) const override {
        const float t = Outer(x, y);
        if (t < kFrame)
            return 8.0f + 10.0f * std::sqrt(Clamp01(1.0f - ((t - 24) / 24.0f) * ((t - 24) / 24.0f)));
        const float d = Hole(x, y);
        // The raised line between 16 and 19.5 has the same limits as the gilding in Material; move
        // both together.
        return 4.0f * Clamp01(d / kBevel) + (d > 16 && d < 19.5f ? 0.8f : 0.0f);
    }
    Surface Material(float x, float y) const override {
        const float t = Outer(x, y);
        Surface m;
        if (t < kFrame) {
            const Side s = NearestSide(x, y, width, kHeight);
            // Grain runs along each piece because the lookup uses the side's own coordinates, and
            // the side number lets the four pieces differ.
            WoodLook look;
            look.light = {0.36f, 0.22f, 0.12f};
            look.dark = {0.14f, 0.08f, 0.04f};
            look.seed = 13;
            m.albedo = WoodColour(look, s.along, s.across, uint32_t(s.side)) *
                       (1.0f - 0.45f * std::exp(-s.mitre * s.mitre / 0.5f));
            m.gloss = 0.45f;
            m.shininess = 40;
            return m;
        }
        const float d = Hole(x, y);
        if (d > 16 && d < 19.5f) return GoldSurface(x, y, 1);
        m.albedo = d < kBevel ? Rgb{0.98f, 0.97f, 0.94f}
                              : Rgb{0.94f, 0.90f, 0.80f} * (1.0f + 0.04f * Fbm(x * 0.35f, y * 0.35f, 3, 251));
        m.gloss = 0.02f;
        if (d >= kBevel) m.occlusion = 1.0f - 0.4f * std::exp(-(t - kFrame) / 6.0f);
        return m;
    }
};

// A rounded pewter frame: rounded outer corners, a rounded-rectangle opening and a full cushion
// profile, lightly hammered.
class Round2 : public FrameStyle {
public:
    static constexpr float kMargin = 8, kInset = 105;
    Round2() { holeShadow = 0.5f; }
    float Outer(float x, float y) const override {
        // The radius of 125 must match the one in OuterShadow, or the shadow would not follow the
        // corners.
        return -RoundRectSd(x, y, kMargin, kMargin, width - kMargin, kHeight - kMargin, 125);
    }
    float OuterShadow(float x, float y) const override {
        const float d = RoundRectSd(x - 5, y - 7, kMargin, kMargin, width - kMargin, kHeight - kMargin, 125);
        return 0.55f * (1.0f - SmoothStep(-4.0f, 9.0f, d));
    }
    float Hole(float x, float y) const override {
        return RoundRectSd(x, y, kInset, kInset, width - kInset, kHeight - kInset, 80);
    }
    float Height(float x, float y) const override {
        const float h = Hole(x, y), o = Outer(x, y);
        // As a fraction of the local width, the cushion adapts to the corners, where the two
        // curves are not the same distance apart as on the sides. Midway it is 30 high; the weak
        // noise added below dents the surface and shows through the slope that Shade takes.
        const float s = Clamp01(h / std::max(h + o, 1.0f));
        return 30.0f * std::sqrt(std::sin(kPi * s)) + Bead(h, 5, 4.5f) +
               0.6f * Fbm(x * 0.12f, y * 0.12f, 2, 261);
    }
    Surface Material(float x, float y) const override {
        Surface m;
        m.albedo = Rgb{0.74f, 0.75f, 0.78f} * (0.94f + 0.1f * Fbm(x * 0.05f, y * 0.05f, 3, 263));
        m.metal = 1;
        m.gloss = 0.9f;
        m.shininess = 30;
        return m;
    }
};

} // namespace

// The classes above are local to this source file, so other code can reach them only through these
// functions and sees them as plain FrameStyle.
std::unique_ptr<FrameStyle> MakeArt() {
    return std::make_unique<Art>();
}
std::unique_ptr<FrameStyle> MakeClassic1() {
    return std::make_unique<Classic1>();
}
std::unique_ptr<FrameStyle> MakeCurved() {
    return std::make_unique<Curved>();
}
std::unique_ptr<FrameStyle> MakeDecorative() {
    return std::make_unique<Decorative>();
}
std::unique_ptr<FrameStyle> MakeMarble() {
    return std::make_unique<Marble>();
}
std::unique_ptr<FrameStyle> MakeRound1() {
    return std::make_unique<Round1>();
}
std::unique_ptr<FrameStyle> MakeRound2() {
    return std::make_unique<Round2>();
}

} // namespace framegen
