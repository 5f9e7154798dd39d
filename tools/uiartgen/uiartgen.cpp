// Makes the interface pictures of the program: the six toolbar pictures at 64 pixels (the toolbar
// scales them to its size), the 32-pixel frame icon, the two 16-pixel cursors and the frame icon's
// design at the other sizes a desktop asks for (installed as the program's icon), all PNG with alpha.
//
// Usage: uiartgen OUTPUT_DIR

#include "designs.h"

#include <cstdio>
#include <string>

using namespace uiart;

namespace {

struct Output {
    const char* file;
    Canvas (*draw)();
};

template <Canvas (*Draw)(int), int Size> Canvas At() {
    return Draw(Size);
}

const Output kOutputs[] = {
    {"Open.png", At<DrawOpen, 64>},
    {"Save.png", At<DrawSave, 64>},
    {"Undo.png", At<DrawUndo, 64>},
    {"Redo.png", At<DrawRedo, 64>},
    {"Help.png", At<DrawHelp, 64>},
    {"About.png", At<DrawAbout, 64>},
    {"FrameIcon.png", At<DrawFrameIcon, 32>},
    {"BrushCursor.png", DrawBrushCursor},
    {"EraserCursor.png", DrawEraserCursor},
    // Drawn at each size rather than scaled, so the small ones stay sharp; 32 is FrameIcon.png.
    {"AppIcon16.png", At<DrawFrameIcon, 16>},
    {"AppIcon48.png", At<DrawFrameIcon, 48>},
    {"AppIcon64.png", At<DrawFrameIcon, 64>},
    {"AppIcon128.png", At<DrawFrameIcon, 128>},
    {"AppIcon256.png", At<DrawFrameIcon, 256>},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: uiartgen OUTPUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const Output& output : kOutputs) {
        const std::string path = dir + "/" + output.file;
        const Canvas canvas = output.draw();
        if (!canvas.WritePng(path)) {
            std::fprintf(stderr, "uiartgen: cannot write %s\n", path.c_str());
            return 1;
        }
        int opaque = 0;
        for (int y = 0; y < canvas.Size(); ++y)
            for (int x = 0; x < canvas.Size(); ++x) opaque += canvas.Pixel(x, y)[3] == 255;
        std::printf("%-18s %3d x %-3d %5d opaque pixels\n", output.file, canvas.Size(), canvas.Size(),
                    opaque);
    }
    return 0;
}
