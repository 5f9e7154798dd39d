// Makes the 48 pictures of the "Frames and Edges" filter: for each of its twelve frames a large
// (1024 high) and a small (256 high) colour picture and a grey alpha picture of the same size, dark
// in the hole. Every picture is drawn from nothing but the designs in styles*.cpp. Each written
// alpha picture is read back and checked the way the filter will read it: the hole must be one
// 4-connected dark region holding the centre, closed off by opaque frame from the picture's edges.
//
// Usage: framegen OUTPUT_DIR [--sheet SHEET.jpg PHOTO.jpg] [--only NAME]
//   --sheet also writes the twelve small frames laid over a photo, side by side, for looking at.

#include "jpegio.h"
#include "render.h"
#include "styles.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace framegen;
using namespace jpegtools;

namespace {

struct FrameRow {
    const char* name; // as the filter lists it
    const char* stem; // file name stem
    int largeW, smallW;
    std::unique_ptr<FrameStyle> (*make)();
};

const FrameRow kFrames[] = {
    {"Art", "Art", 877, 219, MakeArt},
    {"Classic 1", "Classic1", 876, 219, MakeClassic1},
    {"Classic 2", "Classic2", 868, 217, MakeClassic2},
    {"Curved", "Curved", 764, 191, MakeCurved},
    {"Decorative", "Decorative", 869, 217, MakeDecorative},
    {"Marble", "Marble", 767, 191, MakeMarble},
    {"Old", "Old", 868, 217, MakeOld},
    {"Round 1", "Round1", 876, 219, MakeRound1},
    {"Round 2", "Round2", 844, 210, MakeRound2},
    {"Wood", "Wood", 867, 216, MakeWood},
    {"Wood Thick", "WoodThick", 811, 202, MakeWoodThick},
    {"Wood Basic", "WoodBasic", 873, 218, MakeWoodBasic},
};

// The filter's reading of an alpha picture's grey level.
int StretchedAlpha(int v) {
    const int t = ((v - 32) * 256) / 192;
    return t < 0 ? 0 : t > 255 ? 255 : t;
}

// Checks the decoded alpha picture as the filter will see it; prints the hole and returns false
// with a message when the hole is not what the filter needs.
bool CheckHole(const std::vector<unsigned char>& alpha, int w, int h, const char* label) {
    const int cx = w / 2, cy = h / 2;
    auto at = [&](int x, int y) { return int(alpha[size_t(y) * size_t(w) + size_t(x)]); };
    if (at(cx, cy) > 32) {
        std::fprintf(stderr, "framegen: %s: the centre is not dark\n", label);
        return false;
    }
    // The filter's region: alpha below 255, 4-connected to the centre.
    std::vector<unsigned char> mark(size_t(w) * size_t(h), 0);
    std::vector<int> stack{cy * w + cx};
    mark[size_t(cy * w + cx)] = 1;
    int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
            std::fprintf(stderr, "framegen: %s: the hole reaches the picture's edge at %d,%d\n", label, x, y);
            return false;
        }
        const int n[4] = {i - 1, i + 1, i - w, i + w};
        for (int j : n) {
            if (mark[size_t(j)] || StretchedAlpha(at(j % w, j / w)) >= 255) continue;
            mark[size_t(j)] = 1;
            stack.push_back(j);
        }
    }
    // Every dark pixel must belong to that region or to the see-through surroundings reached from
    // the picture's edges (rounded or chipped outer edges): one dark hole, no islands in the frame.
    for (int i = 0; i < w * h; i++) {
        const int x = i % w, y = i / w;
        if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && StretchedAlpha(alpha[size_t(i)]) < 255 &&
            !mark[size_t(i)]) {
            mark[size_t(i)] = 2;
            stack.push_back(i);
        }
    }
    while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        const int n[4] = {x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, y > 0 ? i - w : -1,
                          y < h - 1 ? i + w : -1};
        for (int j : n) {
            if (j < 0 || mark[size_t(j)] || StretchedAlpha(alpha[size_t(j)]) >= 255) continue;
            mark[size_t(j)] = 2;
            stack.push_back(j);
        }
    }
    int stray = 0;
    for (int i = 0; i < w * h; i++) stray += alpha[size_t(i)] <= 32 && !mark[size_t(i)];
    if (stray) {
        std::fprintf(stderr, "framegen: %s: %d dark pixels lie outside the hole\n", label, stray);
        return false;
    }
    std::printf("  %-22s %4d x %4d  hole %d,%d %d x %d\n", label, w, h, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return true;
}

bool WritePair(const FrameRow& row, const FrameStyle& style, int w, int h, int samples,
               const std::string& base, std::vector<FrameImages>* keep) {
    FrameImages img = Render(style, w, h, samples);
    const std::vector<unsigned char> colour = EncodeJpeg(img.rgb, w, h, 3, 92, false);
    const std::vector<unsigned char> alpha = EncodeJpeg(img.alpha, w, h, 1, 95, true);
    if (!WriteFile(base + ".jpg", colour) || !WriteFile(base + "Alpha.jpg", alpha)) {
        std::fprintf(stderr, "framegen: cannot write %s\n", base.c_str());
        return false;
    }
    std::vector<unsigned char> decoded;
    int dw = 0, dh = 0;
    if (!DecodeJpeg(alpha, 1, &decoded, &dw, &dh) || dw != w || dh != h) {
        std::fprintf(stderr, "framegen: %s: the alpha picture does not read back\n", row.name);
        return false;
    }
    const std::string label = std::string(row.name) + (h == 1024 ? " large" : " small");
    std::printf("  %-22s colour %7zu bytes, alpha %6zu bytes\n", label.c_str(), colour.size(), alpha.size());
    if (!CheckHole(decoded, w, h, label.c_str())) return false;
    if (keep) {
        // What the filter will draw: the decoded colour with the decoded alpha.
        std::vector<unsigned char> rgb;
        DecodeJpeg(colour, 3, &rgb, &dw, &dh);
        img.rgb = rgb;
        for (size_t i = 0; i < decoded.size(); i++) img.alpha[i] = (unsigned char)StretchedAlpha(decoded[i]);
        keep->push_back(std::move(img));
    }
    return true;
}

// The small frames over the photo, in two rows of six, each frame stretched to 300 x 400 (turned
// pictures are not shown: the photo's part is cut portrait).
bool WriteSheet(const std::vector<FrameImages>& frames, const std::string& photoPath,
                const std::string& out) {
    std::vector<unsigned char> bytes, photo;
    int pw = 0, ph = 0;
    if (!ReadFile(photoPath, &bytes) || !DecodeJpeg(bytes, 3, &photo, &pw, &ph)) {
        std::fprintf(stderr, "framegen: cannot read the photo %s\n", photoPath.c_str());
        return false;
    }
    constexpr int kCellW = 300, kCellH = 400, kGap = 12, kCols = 6;
    const int rows = int((frames.size() + kCols - 1) / kCols);
    const int sw = kCols * (kCellW + kGap) + kGap, sh = rows * (kCellH + kGap) + kGap;
    std::vector<unsigned char> sheet(size_t(sw) * size_t(sh) * 3, 236);
    for (size_t f = 0; f < frames.size(); f++) {
        const FrameImages& fr = frames[f];
        const int ox = kGap + int(f % kCols) * (kCellW + kGap), oy = kGap + int(f / kCols) * (kCellH + kGap);
        for (int y = 0; y < kCellH; y++) {
            for (int x = 0; x < kCellW; x++) {
                const int fx = x * fr.w / kCellW, fy = y * fr.h / kCellH;
                const size_t k = size_t(fy) * size_t(fr.w) + size_t(fx);
                const int px = pw / 2 - ph * 3 / 8 + x * (ph * 3 / 4) / kCellW, py = y * ph / kCellH;
                const unsigned char* p = &photo[(size_t(py) * size_t(pw) + size_t(px)) * 3];
                unsigned char* d = &sheet[(size_t(oy + y) * size_t(sw) + size_t(ox + x)) * 3];
                const int a = fr.alpha[k];
                for (int c = 0; c < 3; c++)
                    d[c] = (unsigned char)((p[c] * (255 - a) + fr.rgb[k * 3 + size_t(c)] * a) / 255);
            }
        }
    }
    return WriteFile(out, EncodeJpeg(sheet, sw, sh, 3, 90, false));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: framegen OUTPUT_DIR [--sheet SHEET.jpg PHOTO.jpg] [--only NAME]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string sheet, photo, only;
    for (int i = 2; i < argc; i++) {
        if (!std::strcmp(argv[i], "--sheet") && i + 2 < argc) {
            sheet = argv[++i];
            photo = argv[++i];
        } else if (!std::strcmp(argv[i], "--only") && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "framegen: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<FrameImages> small;
    for (const FrameRow& row : kFrames) {
        if (!only.empty() && only != row.stem) continue;
        std::unique_ptr<FrameStyle> style = row.make();
        style->width = float(row.largeW);
        const std::string base = dir + "/" + row.stem;
        if (!WritePair(row, *style, row.largeW, 1024, 2, base, nullptr)) return 1;
        if (!WritePair(row, *style, row.smallW, 256, 4, base + "Small", sheet.empty() ? nullptr : &small))
            return 1;
    }
    if (!sheet.empty() && !WriteSheet(small, photo, sheet)) return 1;
    return 0;
}
