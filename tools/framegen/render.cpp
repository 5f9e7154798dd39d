#include "render.h"

#include <thread>

namespace framegen {

namespace {

// The light comes from the top left and somewhat from the front.
constexpr float kLx = -0.42f, kLy = -0.58f, kLz = 0.70f;

struct Sample {
    Rgb c; // not premultiplied
    float a = 0;
};

Rgb Shade(const FrameStyle& s, float x, float y) {
    const float e = 0.6f;
    const float gx = (s.Height(x + e, y) - s.Height(x - e, y)) / (2 * e);
    const float gy = (s.Height(x, y + e) - s.Height(x, y - e)) / (2 * e);
    float nx = -gx, ny = -gy, nz = 1;
    const float n = std::sqrt(nx * nx + ny * ny + nz * nz);
    nx /= n;
    ny /= n;
    nz /= n;
    const float ll = std::sqrt(kLx * kLx + kLy * kLy + kLz * kLz);
    const float lx = kLx / ll, ly = kLy / ll, lz = kLz / ll;
    const float lambert = std::max(0.0f, nx * lx + ny * ly + nz * lz) / lz;
    // Half vector between the light and the viewer straight in front.
    float hx = lx, hy = ly, hz = lz + 1;
    const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    hx /= hl;
    hy /= hl;
    hz /= hl;
    const Surface m = s.Material(x, y);
    const float spec = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), m.shininess) * m.gloss;
    // Metals mirror a bright sky above and a dark room below.
    const float sky = 0.5f - 0.5f * ny;
    const Rgb white{1, 1, 1};
    Rgb diffuse = m.albedo * (0.22f + 0.78f * lambert);
    Rgb metal = m.albedo * (0.12f + 0.62f * lambert + 0.55f * sky * sky);
    Rgb c = Mix(diffuse, metal, m.metal) * m.occlusion;
    c = c + Mix(white, Mix(white, m.albedo, 0.6f), m.metal) * spec;
    return c;
}

Sample At(const FrameStyle& s, float x, float y) {
    Sample out;
    if (s.Outer(x, y) < 0) {
        out.a = Clamp01(s.OuterShadow(x, y));
        return out;
    }
    const float d = s.Hole(x, y);
    if (d < 0) {
        // Shadow of the frame on the photo, cast down and to the right of the light.
        const float r = s.holeShadowReach;
        const float cast = s.Hole(x + kLx * r, y + kLy * r);
        const float shade = SmoothStep(-r * 0.8f, r * 0.4f, cast) * s.holeShadow;
        const float contact = std::exp(d / 2.5f) * 0.45f;
        out.a = Clamp01(std::max(shade, contact));
        return out;
    }
    out.c = Shade(s, x, y);
    out.a = 1;
    return out;
}

unsigned char ToByte(float v) {
    return (unsigned char)std::lround(Clamp01(v) * 255.0f);
}

void RenderRows(const FrameStyle& style, FrameImages& img, int samples, int y0, int y1) {
    const float scale = FrameStyle::kHeight / float(img.h);
    const float sx = style.width / float(img.w);
    for (int y = y0; y < y1; y++) {
        for (int x = 0; x < img.w; x++) {
            Rgb sum;
            float alpha = 0;
            int hole = 0;
            for (int j = 0; j < samples; j++) {
                for (int i = 0; i < samples; i++) {
                    const float px = (float(x) + (float(i) + 0.5f) / float(samples)) * sx;
                    const float py = (float(y) + (float(j) + 0.5f) / float(samples)) * scale;
                    const Sample s = At(style, px, py);
                    sum = sum + s.c * s.a;
                    alpha += s.a;
                    hole += style.Outer(px, py) >= 0 && style.Hole(px, py) < 0;
                }
            }
            const float n = float(samples * samples);
            const float a = alpha / n;
            const Rgb c = alpha > 1e-6f ? sum * (1.0f / alpha) : Rgb{};
            const size_t k = size_t(y) * size_t(img.w) + size_t(x);
            img.rgb[k * 3] = ToByte(c.r);
            img.rgb[k * 3 + 1] = ToByte(c.g);
            img.rgb[k * 3 + 2] = ToByte(c.b);
            // The filter stretches its alpha picture: 32 and below read as clear, 224 and above as
            // opaque. Pixels wholly in the hole are written far below the threshold, wholly on the
            // frame far above it, so that compression cannot move them across.
            unsigned char v;
            if (hole == samples * samples && a < 0.004f)
                v = 0;
            else if (a > 0.996f)
                v = 255;
            else
                v = (unsigned char)std::lround(32.0f + Clamp01(a) * 192.0f);
            img.alpha[k] = v;
        }
    }
}

} // namespace

FrameImages Render(const FrameStyle& style, int w, int h, int samples) {
    FrameImages img;
    img.w = w;
    img.h = h;
    img.rgb.assign(size_t(w) * size_t(h) * 3, 0);
    img.alpha.assign(size_t(w) * size_t(h), 0);
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back(RenderRows, std::cref(style), std::ref(img), samples, h * t / kThreads,
                             h * (t + 1) / kThreads);
    for (std::thread& t : threads) t.join();
    return img;
}

} // namespace framegen
