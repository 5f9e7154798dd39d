#include "designs.h"

namespace uiart {

namespace {

// One palette for every picture: flat fills, no outlines, no gradients.
constexpr Colour kBlue{0x35, 0x84, 0xe4};
constexpr Colour kDeepBlue{0x1a, 0x5f, 0xb4};
constexpr Colour kSkyBlue{0x99, 0xc1, 0xf1};
constexpr Colour kAmber{0xe5, 0xa5, 0x0a};
constexpr Colour kYellow{0xf8, 0xd8, 0x4a};
constexpr Colour kGreen{0x2e, 0xa4, 0x6c};
constexpr Colour kLightGreen{0x57, 0xe3, 0x89};
constexpr Colour kSlate{0x45, 0x4f, 0x5c};
constexpr Colour kOrange{0xff, 0x78, 0x00};
constexpr Colour kPaper{0xff, 0xff, 0xff};
constexpr Colour kSilver{0xde, 0xdd, 0xda};
constexpr Colour kRim{0xc0, 0xbf, 0xbc};
constexpr Colour kBlack{0, 0, 0};

// The shared undo arrow: a head pointing left at the upper left, a thick band turning down and
// back round the right. Redo is its mirror image.
Shape UndoArrow() {
    const Shape head = Polygon({{5, 23}, {24, 8}, {24, 38}});
    const Shape straight = Capsule(22, 23, 36, 23, 5.5);
    const Shape turn = ArcBand(36, 37, 14, 5.5, -90, 90);
    const Shape tail = Capsule(36, 51, 20, 51, 5.5);
    return Union(Union(head, straight), Union(turn, tail));
}

Shape Disc() {
    return Circle(32, 32, 28);
}

// Keeps a cursor pixel opaque where at least half of it is inside.
bool Inside(const Canvas& canvas, const Shape& shape, int x, int y) {
    return x >= 0 && y >= 0 && x < canvas.Size() && y < canvas.Size() && canvas.Coverage(shape, x, y) >= 0.5;
}

void SetPixel(Canvas& canvas, int x, int y, Colour c) {
    std::uint8_t* p = canvas.Pixel(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = 255;
}

// The body white, a one-pixel black rim round it (8-neighbours), and the black parts drawn last.
Canvas CursorFrom(const Shape& body, const Shape& dark) {
    Canvas canvas(16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            if (Inside(canvas, body, x, y)) {
                SetPixel(canvas, x, y, Inside(canvas, dark, x, y) ? kBlack : kPaper);
                continue;
            }
            bool rim = false;
            for (int dy = -1; dy <= 1 && !rim; ++dy)
                for (int dx = -1; dx <= 1 && !rim; ++dx) rim = Inside(canvas, body, x + dx, y + dy);
            if (rim) SetPixel(canvas, x, y, kBlack);
        }
    // The hot spot is the top-left pixel: it is always part of the picture.
    SetPixel(canvas, 0, 0, kBlack);
    return canvas;
}

} // namespace

Canvas DrawOpen(int size) {
    Canvas c(size);
    // Back of the folder with its tab, a sheet of paper, then the front flap.
    c.Paint(Union(RoundRect(4, 10, 30, 22, 4), RoundRect(4, 14, 60, 54, 5)), kAmber);
    c.Paint(RoundRect(10, 18, 54, 36, 2), kPaper);
    c.Paint(RoundRect(4, 25, 60, 54, 5), kYellow);
    return c;
}

Canvas DrawSave(int size) {
    Canvas c(size);
    c.Paint(Minus(RoundRect(6, 6, 58, 58, 7), Polygon({{46, 5}, {59, 5}, {59, 18}})), kBlue);
    // The metal shutter with its slot, and the white label.
    c.Paint(RoundRect(18, 6, 44, 24, 2), kSilver);
    c.Paint(RoundRect(34, 10, 39, 20, 1), kDeepBlue);
    c.Paint(RoundRect(14, 32, 50, 58, 3), kPaper);
    c.Paint(Union(RoundRect(19, 39, 45, 42, 1), RoundRect(19, 47, 45, 50, 1)), kSkyBlue);
    return c;
}

Canvas DrawUndo(int size) {
    Canvas c(size);
    c.Paint(UndoArrow(), kSlate);
    return c;
}

Canvas DrawRedo(int size) {
    Canvas c(size);
    c.Paint(MirrorX(UndoArrow()), kSlate);
    return c;
}

Canvas DrawHelp(int size) {
    Canvas c(size);
    c.Paint(Disc(), kBlue);
    // The question mark: a hook over the top, a short stem and the dot.
    const Shape hook = ArcBand(32, 24, 10, 4.5, -60, 180);
    const Shape stem = Capsule(37, 32.7, 32, 38, 4.5);
    c.Paint(Union(Union(hook, stem), Capsule(32, 37, 32, 39, 4.5)), kPaper);
    c.Paint(Circle(32, 49, 4.8), kPaper);
    return c;
}

Canvas DrawAbout(int size) {
    Canvas c(size);
    c.Paint(Disc(), kGreen);
    c.Paint(Circle(32, 17, 5), kPaper);
    c.Paint(Union(RoundRect(27, 26, 37, 50, 3), RoundRect(23, 26, 37, 31, 2)), kPaper);
    c.Paint(RoundRect(23, 45, 41, 50, 2), kPaper);
    return c;
}

Canvas DrawFrameIcon(int size) {
    Canvas c(size);
    // A picture in a white mount: sky, sun and hills, with a brush laying paint across it.
    c.Paint(RoundRect(2, 2, 62, 62, 12), kRim);
    c.Paint(RoundRect(3.5, 3.5, 60.5, 60.5, 10.5), kPaper);
    const Shape window = RoundRect(8, 8, 56, 56, 7);
    c.Paint(window, kSkyBlue);
    c.Paint(Circle(22, 22, 7), kYellow);
    c.Paint(
        [=](double x, double y) {
            return window(x, y) &&
                   Polygon({{8, 56}, {8, 44}, {26, 32}, {40, 42}, {48, 36}, {56, 41}, {56, 56}})(x, y);
        },
        kGreen);
    c.Paint(
        [=](double x, double y) {
            return window(x, y) && Polygon({{8, 56}, {8, 50}, {30, 44}, {56, 52}, {56, 56}})(x, y);
        },
        kLightGreen);
    c.Paint(Capsule(58, 6, 38, 30, 3.5), kSlate);
    c.Paint(Capsule(40, 27.5, 35.5, 33, 5), kSilver);
    c.Paint(Polygon({{31, 30}, {38, 37}, {28, 46}, {18, 52}, {24, 41}}), kOrange);
    return c;
}

Canvas DrawBrushCursor() {
    // Bristles from the tip at the hot spot, widening down to the right, then a narrower handle.
    const Shape bristles = Polygon({{0, 0}, {16, 4}, {38, 26}, {26, 38}, {4, 16}});
    const Shape handle = Capsule(32, 32, 54, 54, 5);
    // The metal band between them is dark.
    return CursorFrom(Union(bristles, handle), [](double x, double y) { return x + y >= 58 && x + y <= 68; });
}

Canvas DrawEraserCursor() {
    // A block lying from the lower left to the upper right; its rubbing end at the lower left is dark.
    const Shape block = Polygon({{4, 44}, {44, 4}, {60, 20}, {20, 60}});
    const Shape rubber = Polygon({{4, 44}, {20, 28}, {36, 44}, {20, 60}});
    return CursorFrom(block, rubber);
}

} // namespace uiart
