// Makes the about box's picture, a painted evening landscape in the program's own manner, as a PNG
// with rounded corners. With a second path it also writes the smooth scene the strokes sample.
//
// Usage: aboutgen OUTPUT.png [SCENE.png]

#include "painting.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: aboutgen OUTPUT.png [SCENE.png]\n");
        return 2;
    }
    constexpr int kWidth = 400, kHeight = 240;
    const aboutart::Picture scene = aboutart::PaintScene(kWidth, kHeight);
    const aboutart::Picture artwork = aboutart::PaintArtwork(scene, 2011);
    if (!artwork.WritePng(argv[1])) {
        std::fprintf(stderr, "aboutgen: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !scene.WritePng(argv[2])) {
        std::fprintf(stderr, "aboutgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s %d x %d\n", argv[1], kWidth, kHeight);
    return 0;
}
