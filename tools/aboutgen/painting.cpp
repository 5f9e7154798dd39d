/*
 * Computes a landscape from formulas and repaints it with brush strokes. PaintScene evaluates
 * SceneAt for each pixel; PaintArtwork starts from a blurred copy, lays three layers of strokes
 * from coarse to fine and finishes with weave, vignette and rounded corners; WritePng stores
 * either picture. Colours are floats with 1 as full intensity and may run past it, as they are
 * clamped only on writing. All chance comes from one seeded generator, so adding, dropping or
 * reordering a draw changes everything painted after it.
 */
#include "painting.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace aboutart {

namespace {

constexpr float kPi = 3.14159265f;

// Gives a at t = 0 and b at t = 1. t is not clamped here, so callers keep it in that range.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// An S-shaped step from 0 at edge0 to 1 at edge1, flat at both ends. The edges may be given in
// falling order: Smooth(0.075, 0.06, x) is 1 up to 0.06 and 0 from 0.075 on. They must differ, or
// the division fails.
float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The weights add up to 1, so a grey keeps its own value.
float Luma(Rgb c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

// A small deterministic generator, so the committed picture can be made again bit for bit.
class Random {
public:
    // The shifts in Unit can never leave a state of zero. The added 1 gives seed 0 a usable start.
    explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Unit() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Uses 24 bits because a float holds them exactly. The result is at least 0 and stays
        // below 1; with all 32 bits the largest values would round up to 1.
        return float(state_ & 0xFFFFFF) / float(0x1000000);
    }
    float Between(float a, float b) { return a + (b - a) * Unit(); }

private:
    std::uint32_t state_;
};

// Two ramps that meet in the middle colour at v = 0.36, so there is no seam. From 0.58 downwards
// the colour stays at low.
Rgb SkyAt(float v) {
    const Rgb top{0.13f, 0.17f, 0.42f}, middle{0.80f, 0.44f, 0.52f}, low{1.0f, 0.76f, 0.42f};
    return v < 0.36f ? Mix(top, middle, Smooth(0.0f, 0.36f, v)) : Mix(middle, low, Smooth(0.36f, 0.58f, v));
}

// The scene at a point of the unit square (u across, v down), aspect the width over the height.
Rgb SceneAt(float u, float v, float aspect) {
    const float sunU = 0.68f, sunV = 0.47f;
    // Distances across are scaled by the aspect into units of the height; without that the sun
    // would be an ellipse in a wide picture.
    const float du = (u - sunU) * aspect, dv = v - sunV;
    const float sunDistance = std::sqrt(du * du + dv * dv);

    // From here the scene is built back to front, each layer covering or tinting the colour so
    // far, so the order of the blocks decides what hides what.
    Rgb colour = SkyAt(v);
    // Two thin bands of cloud lit from below.
    const float cloud =
        std::max(0.0f, std::sin(u * 9.0f + 1.3f) * 0.5f + 0.5f) *
        (std::exp(-std::pow((v - 0.22f - 0.02f * std::sin(u * 5)) / 0.025f, 2.0f)) +
         0.7f * std::exp(-std::pow((v - 0.33f + 0.015f * std::sin(u * 7 + 2)) / 0.018f, 2.0f)));
    // The cap lets at least a quarter of the sky show through the densest cloud.
    colour = Mix(colour, Rgb{1.0f, 0.62f, 0.58f}, std::min(0.75f, cloud));
    // The glow reaches well beyond the disc: it falls to 1/e of its strength at a distance of
    // about 0.17, while the disc ends at 0.075.
    colour = Mix(colour, Rgb{1.0f, 0.88f, 0.58f}, 0.55f * std::exp(-sunDistance * sunDistance / 0.03f));
    if (sunDistance < 0.075f)
        colour = Mix(colour, Rgb{1.0f, 0.95f, 0.78f}, Smooth(0.075f, 0.06f, sunDistance));

    const float farRidge = 0.50f + 0.045f * std::sin(u * 6.5f + 1.0f) + 0.02f * std::sin(u * 17.0f);
    // v grows downwards, so "greater than the ridge" means below its outline. The haze of sky
    // colour is strongest at v = 0.50 with a share of 0.25 and is gone at 0.62.
    if (v > farRidge) colour = Mix(Rgb{0.42f, 0.38f, 0.60f}, SkyAt(0.56f), 0.25f * Smooth(0.62f, 0.50f, v));
    const float nearRidge = 0.60f + 0.055f * std::sin(u * 4.6f + 2.2f) + 0.018f * std::sin(u * 21.0f + 0.4f);
    if (v > nearRidge)
        colour = Mix(Rgb{0.20f, 0.36f, 0.38f}, Rgb{0.13f, 0.27f, 0.30f}, Smooth(0.6f, 0.75f, v));
    const float meadowTop = 0.73f + 0.02f * std::sin(u * 8.0f);
    if (v > meadowTop)
        colour = Mix(Rgb{0.52f, 0.55f, 0.26f}, Rgb{0.30f, 0.40f, 0.17f}, Smooth(meadowTop, 1.0f, v));

    // A lake that mirrors the sky, a little darker.
    const float lu = (u - 0.36f) / 0.27f, lv = (v - 0.83f) / 0.075f;
    // Inside an ellipse around (0.36, 0.83) with half axes 0.27 and 0.075.
    if (lu * lu + lv * lv < 1.0f) {
        // Reflects about v = 0.60, so v = 0.83 shows what lies at 0.37. The lake spans v from
        // 0.755 to 0.905 and its mirror points from 0.295 to 0.445, all above the lake, so the
        // call recurses only once. Moving the lake or the mirror line must keep these ranges
        // apart.
        const Rgb mirrored = SceneAt(u, 2 * 0.60f - v, aspect);
        colour = Mix(mirrored, Rgb{0.22f, 0.32f, 0.55f}, 0.5f);
    }
    // Three cypresses on the right.
    const float trees[][3] = {{0.86f, 0.50f, 0.030f}, {0.91f, 0.56f, 0.024f}, {0.81f, 0.60f, 0.020f}};
    for (const auto& tree : trees) {
        // Each row holds the centre, the top and the half width, and all the trees stand at v =
        // 0.86. tv runs from 0 at the top to 1 at the foot.
        const float tu = (u - tree[0]) / tree[2], tv = (v - tree[1]) / (0.86f - tree[1]);
        // The outline closes to a point at both ends and is widest near the middle: at tv = 0.5 it
        // reaches 0.95 of the half width.
        if (tv > 0 && tv < 1 && std::abs(tu) < std::sin(tv * kPi) * (1.1f - 0.3f * tv))
            colour = Mix(Rgb{0.10f, 0.22f, 0.16f}, Rgb{0.06f, 0.14f, 0.12f}, tv);
    }
    return colour;
}

// Three box passes approach a Gaussian of that radius.
Picture Blurred(const Picture& source, int radius) {
    Picture result = source;
    // Radius 0 answers an unchanged copy.
    if (radius <= 0) return result;
    const int w = source.Width(), h = source.Height();
    std::vector<Rgb> line;
    for (int pass = 0; pass < 3; ++pass) {
        // Rows first, then columns of that result: two line blurs give the same as a full square
        // at far less cost.
        for (int horizontal = 0; horizontal < 2; ++horizontal) {
            const int length = horizontal ? w : h, lines = horizontal ? h : w;
            line.resize(std::size_t(length));
            for (int l = 0; l < lines; ++l) {
                // The line is copied before any of it is overwritten; otherwise already blurred
                // pixels would enter the sums of their neighbours.
                for (int i = 0; i < length; ++i)
                    line[std::size_t(i)] = horizontal ? result.At(i, l) : result.At(l, i);
                for (int i = 0; i < length; ++i) {
                    Rgb sum{0, 0, 0};
                    for (int k = -radius; k <= radius; ++k) {
                        // Past the border the edge pixel is repeated. There are thus always 2 *
                        // radius + 1 samples, 21 for radius 10, and the edges do not darken.
                        const Rgb& c = line[std::size_t(std::clamp(i + k, 0, length - 1))];
                        sum.r += c.r;
                        sum.g += c.g;
                        sum.b += c.b;
                    }
                    const float n = float(2 * radius + 1);
                    (horizontal ? result.At(i, l) : result.At(l, i)) = {sum.r / n, sum.g / n, sum.b / n};
                }
            }
        }
    }
    return result;
}

// A line from one end to the other, in pixels, thickened by radius on all sides. phase shifts the
// bristle pattern so that strokes do not all show the same streaks.
struct Stroke {
    float x0, y0, x1, y1, radius;
    Rgb colour;
    float phase;
};

void PaintStroke(Picture& canvas, const Stroke& s) {
    const int w = canvas.Width(), h = canvas.Height();
    const float dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    // The lower limit avoids dividing by zero for a stroke without length, which then becomes a
    // round dab.
    const float length2 = std::max(1e-6f, dx * dx + dy * dy);
    const float length = std::sqrt(length2);
    // Only the stroke's surroundings are visited. The box is cut to the canvas because strokes
    // near the border reach beyond it.
    const int xa = std::max(0, int(std::floor(std::min(s.x0, s.x1) - s.radius - 1)));
    const int xb = std::min(w - 1, int(std::ceil(std::max(s.x0, s.x1) + s.radius + 1)));
    const int ya = std::max(0, int(std::floor(std::min(s.y0, s.y1) - s.radius - 1)));
    const int yb = std::min(h - 1, int(std::ceil(std::max(s.y0, s.y1) + s.radius + 1)));
    for (int y = ya; y <= yb; ++y) {
        for (int x = xa; x <= xb; ++x) {
            const float px = float(x) + 0.5f - s.x0, py = float(y) + 0.5f - s.y0;
            // The nearest point on the line, as a share of its length. Clamping it to the two ends
            // is what makes the ends round.
            const float t = std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f);
            const float ex = px - t * dx, ey = py - t * dy;
            const float distance = std::sqrt(ex * ex + ey * ey);
            // A soft edge one pixel wide: cover is 1 up to half a pixel inside the radius, 0.5 on
            // it and 0 half a pixel outside.
            float cover = std::clamp(s.radius - distance + 0.5f, 0.0f, 1.0f);
            if (cover <= 0) continue;
            // The bristles: streaks along the stroke, and paint thinning towards its end.
            const float across = (-px * dy + py * dx) / length;
            const float bristle = 1.0f + 0.07f * std::sin(across * 2.7f + s.phase);
            // Opacity falls from 0.92 at the start of the stroke to about 0.6 at its end, so the
            // paint below shows through even in the middle.
            cover *= 0.92f * (1.0f - 0.35f * t * t);
            Rgb& c = canvas.At(x, y);
            // The bristle factor varies between 0.93 and 1.07, so a bright colour can exceed 1
            // here.
            const Rgb paint{s.colour.r * bristle, s.colour.g * bristle, s.colour.b * bristle};
            c = Mix(c, paint, cover);
        }
    }
}

} // namespace

// Starts black and fully opaque.
Picture::Picture(int width, int height)
    : width_(width), height_(height), rgb_(std::size_t(width) * std::size_t(height), Rgb{0, 0, 0}),
      alpha_(std::size_t(width) * std::size_t(height), 1.0f) {}

// Writes to a temporary name beside the target and renames at the end, so a failed run leaves an
// existing picture as it was. Answers false on failure.
bool Picture::WritePng(const std::string& path) const {
    const std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Allocated before the jump point, so that an error jump does not pass over its construction
    // and leak it.
    std::vector<png_byte> row(std::size_t(width_) * 4);
    // Set after the jump point; volatile so that a jump back keeps its value.
    volatile bool written = false;
    // On an error libpng jumps back to this setjmp, which then answers nonzero. The block is
    // skipped, written is still false and the cleanup below runs as usual.
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width_), png_uint_32(height_), 8, PNG_COLOR_TYPE_RGBA,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const Rgb& c = At(x, y);
                const float values[] = {c.r, c.g, c.b, Alpha(x, y)};
                // Clamped before the conversion, since an overbright 1.07 would not fit a byte.
                // Rounded to the nearest step: 0.5 becomes 128.
                for (int k = 0; k < 4; ++k)
                    row[std::size_t(x) * 4 + std::size_t(k)] =
                        png_byte(std::lround(std::clamp(values[k], 0.0f, 1.0f) * 255.0f));
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        written = true;
    }
    // Runs after success and failure alike, also when one of the structures could not be created.
    png_destroy_write_struct(&png, &info);
    // fclose stands first so that the file is closed in either case. It also reports write errors
    // that show up only when the buffer is flushed.
    bool ok = std::fclose(file) == 0 && written;
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temporary.c_str());
    return ok;
}

Picture PaintScene(int width, int height) {
    Picture scene(width, height);
    const float aspect = float(width) / float(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // 2 x 2 samples, so the shapes' edges are smooth.
            Rgb sum{0, 0, 0};
            for (int s = 0; s < 4; ++s) {
                // The two bits of s choose the sample: s = 0 to 3 gives the offsets (0.25, 0.25),
                // (0.75, 0.25), (0.25, 0.75) and (0.75, 0.75) within the pixel.
                const Rgb c = SceneAt((float(x) + 0.25f + 0.5f * float(s & 1)) / float(width),
                                      (float(y) + 0.25f + 0.5f * float(s >> 1)) / float(height), aspect);
                sum.r += c.r / 4;
                sum.g += c.g / 4;
                sum.b += c.b / 4;
            }
            scene.At(x, y) = sum;
        }
    }
    return scene;
}

Picture PaintArtwork(const Picture& scene, std::uint32_t seed) {
    Random random(seed);
    const int w = scene.Width(), h = scene.Height();
    // The underpainting: where strokes leave gaps, a soft version of the scene shows instead of
    // black.
    Picture canvas = Blurred(scene, 10);
    const float radii[] = {7.0f, 4.0f, 2.2f};
    for (float radius : radii) {
        // Each layer aims at a scene blurred to its own brush size, so broad strokes do not pick
        // up details they cannot show. The radii 7, 4 and 2.2 blur by 7, 4 and 2.
        const Picture reference = Blurred(scene, int(radius));
        // The grid is narrower than a stroke is wide, so neighbours overlap: at radius 7 the step
        // is 9.1 pixels and the stroke about 14.
        const float spacing = radius * 1.3f;
        std::vector<Stroke> strokes;
        for (float gy = 0; gy < float(h); gy += spacing) {
            for (float gx = 0; gx < float(w); gx += spacing) {
                // Moved by up to one cell to hide the grid. The clamp keeps the point a valid
                // pixel for the lookups below.
                const float x = std::clamp(gx + random.Between(0, spacing), 0.0f, float(w - 1));
                const float y = std::clamp(gy + random.Between(0, spacing), 0.0f, float(h - 1));
                const int ix = int(x), iy = int(y);
                const Rgb target = reference.At(ix, iy);
                const Rgb now = canvas.At(ix, iy);
                // Compares with the canvas as the earlier layers left it, since this layer's
                // strokes are only collected here. Where the sum over the three channels is below
                // 0.06, the finer layers still paint about one stroke in four.
                const float error =
                    std::abs(target.r - now.r) + std::abs(target.g - now.g) + std::abs(target.b - now.b);
                // Finer layers paint only where the coarser ones missed the scene.
                if (radius < 7.0f && error < 0.06f && random.Unit() > 0.25f) continue;
                // Neighbours two pixels to each side, cut at the border, for the change of
                // brightness across and down.
                const int xl = std::max(0, ix - 2), xr = std::min(w - 1, ix + 2);
                const int yu = std::max(0, iy - 2), yd = std::min(h - 1, iy + 2);
                const float gxLuma = Luma(reference.At(xr, iy)) - Luma(reference.At(xl, iy));
                const float gyLuma = Luma(reference.At(ix, yd)) - Luma(reference.At(ix, yu));
                // Along the contours; nearly level where the scene is flat, as the sky is.
                float angle = std::atan2(gyLuma, gxLuma) + kPi / 2;
                // Too little change gives no meaningful direction, so the angle is drawn near
                // zero, which is level. Otherwise the stroke is at right angles to the change:
                // brightness growing straight down, 90 degrees, gives a stroke at 180.
                if (std::abs(gxLuma) + std::abs(gyLuma) < 0.01f) angle = random.Between(-0.25f, 0.25f);
                const float length = radius * random.Between(2.0f, 3.6f);
                const float cx = std::cos(angle) * length / 2, cy = std::sin(angle) * length / 2;
                // Shared by red and green, while blue gets its own draw below, so strokes differ
                // slightly in hue as well as in brightness.
                const float jitter = random.Between(0.95f, 1.05f);
                // The draws stand inside braces, which C++ evaluates from left to right: width,
                // blue, phase. As arguments of an ordinary call their order would be open, and the
                // picture could differ between compilers.
                strokes.push_back(
                    {x - cx, y - cy, x + cx, y + cy, radius * random.Between(0.85f, 1.1f),
                     Rgb{target.r * jitter, target.g * jitter, target.b * random.Between(0.96f, 1.04f)},
                     random.Between(0, 2 * kPi)});
            }
        }
        // Shuffles from the back, so that strokes do not overlap row by row like roof tiles. The
        // remainder keeps the index below i.
        for (std::size_t i = strokes.size(); i > 1; --i)
            std::swap(strokes[i - 1], strokes[std::size_t(random.Unit() * float(i)) % i]);
        for (const Stroke& stroke : strokes) PaintStroke(canvas, stroke);
    }

    // A faint canvas weave, a soft vignette and rounded corners.
    const float corner = 14.0f;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float weave = 1.0f + 0.018f * std::sin(float(x) * 1.9f) * std::sin(float(y) * 2.3f);
            const float nx = (float(x) + 0.5f) / float(w) - 0.5f, ny = (float(y) + 0.5f) / float(h) - 0.5f;
            // nx and ny are zero in the middle and reach 0.5 at the borders, so the corners are
            // darkened to about 0.825.
            const float vignette = 1.0f - 0.35f * (nx * nx + ny * ny);
            Rgb& c = canvas.At(x, y);
            c = {c.r * weave * vignette, c.g * weave * vignette, c.b * weave * vignette};
            // How far the pixel's centre lies inside the corner zone in each direction, 0 between
            // the zones.
            const float qx =
                std::max(0.0f, std::max(corner - (float(x) + 0.5f), (float(x) + 0.5f) - (float(w) - corner)));
            const float qy =
                std::max(0.0f, std::max(corner - (float(y) + 0.5f), (float(y) + 0.5f) - (float(h) - corner)));
            // Alpha follows the distance from the corner circle's centre. Pixel (0, 0) is about
            // 19.1 away and becomes transparent; halfway along the left edge qx is 13.5 and qy is
            // 0, which gives 1, so the straight edges stay opaque.
            canvas.Alpha(x, y) = std::clamp(corner - std::sqrt(qx * qx + qy * qy) + 0.5f, 0.0f, 1.0f);
        }
    }
    return canvas;
}

} // namespace aboutart
