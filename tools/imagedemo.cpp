// Exercises the image core end to end: draws a picture in the working format, blends, scales,
// turns and converts it, and writes the result as a binary PPM so it can be looked at.
#include "image/kelimage.h"
#include "image/kelrle.h"

#include <cmath>
#include <cstdio>

namespace {

bool WritePpm(const KelImage& rgb, const char* path) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%u %u\n255\n", rgb.width, rgb.height);
    bool ok = true;
    for (u32 y = 0; y < rgb.height && ok; y++)
        ok = std::fwrite(rgb.Row(i32(y)), 3, rgb.width, f) == rgb.width;
    return std::fclose(f) == 0 && ok;
}

void DrawScene(KelImage& img) {
    for (u32 y = 0; y < img.height; y++) {
        u32* row = reinterpret_cast<u32*>(img.Row(i32(y)));
        for (u32 x = 0; x < img.width; x++) {
            row[x] = 0xFF000000u | (x * 255 / img.width) << 16 | (y * 255 / img.height) << 8 | 0x60;
        }
    }
    const float cx = img.width / 2.0f, cy = img.height / 2.0f;
    for (int i = 0; i < 24; i++) {
        const double a = i * 3.14159265 / 12;
        img.DrawLine(i32(cx), i32(cy), i32(cx + std::cos(a) * cx * 0.9), i32(cy + std::sin(a) * cy * 0.9),
                     0xC0FFFFFF, DM_ANTIALIAS | DM_SRC_ALPHA);
    }
    for (int r = 20; r < 200; r += 30) img.DrawCircle(cx, cy, float(r), 0xFFFFE040, 0);
    img.FillRect(40, 40, 160, 100, 0x80FF2020, DM_FILLED | DM_SRC_ALPHA);
    img.FillRect(30, 30, 180, 120, 0xFF000000, 0);

    // A brush outline: each pixel of a small disc carries the edges it shares with the outside,
    // coded into runs and drawn scaled up in a corner.
    auto inside = [](i32 x, i32 y) {
        return x >= 0 && y >= 0 && x < 16 && y < 16 && (x - 7.5) * (x - 7.5) + (y - 7.5) * (y - 7.5) < 56;
    };
    KelImage edges(16, 16, PF_ARGB32);
    for (i32 y = 0; y < 16; y++) {
        for (i32 x = 0; x < 16; x++) {
            u32 bits = 0;
            if (inside(x, y)) {
                bits |= inside(x - 1, y) ? 0u : u32(KelRleOutline::EDGE_LEFT);
                bits |= inside(x, y - 1) ? 0u : u32(KelRleOutline::EDGE_TOP);
                bits |= inside(x + 1, y) ? 0u : u32(KelRleOutline::EDGE_RIGHT);
                bits |= inside(x, y + 1) ? 0u : u32(KelRleOutline::EDGE_BOTTOM);
            }
            edges.SetPixel(x, y, bits);
        }
    }
    KelRleOutline outline;
    outline.FromImage(&edges, 0);
    IntRect where(i32(img.width) - 140, 20, 120, 120);
    outline.DrawOutline(&img, 0xFFFFFFFF, &where);
}

} // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "imagedemo.ppm";
    std::printf("Pixel formats:\n");
    for (u32 id = 0; id < PF_COUNT; id++) {
        const KelPixelFormat& f = KelPixelFormats[id];
        if (f.name)
            std::printf("  %2u  %-26s %2u bits, %u channels\n", id, f.name, f.bitsPerPixel, f.channels);
    }

    KelImage scene(800, 600, PF_ARGB32);
    if (!scene.pixels) return 1;
    DrawScene(scene);

    KelImage half(400, 300, PF_ARGB32);
    scene.StretchBlit(half, 0, 0, 400, 300, 0);
    half.Orient(1, false);

    KelImage sheet(1200, 600, PF_ARGB32);
    sheet.Fill(0xFF202020);
    scene.Blit(sheet, 0, 0, 0);
    half.Blit(sheet, 850, 100, 0);
    if (!sheet.ConvertFormat(PF_BGR24)) return 1; // bytes red, green, blue: what a PPM holds

    if (!WritePpm(sheet, out)) {
        std::fprintf(stderr, "Could not write %s\n", out);
        return 1;
    }
    std::printf("Drew, scaled, turned and converted a picture: %s (%ux%u)\n", out, sheet.width, sheet.height);
    return 0;
}
