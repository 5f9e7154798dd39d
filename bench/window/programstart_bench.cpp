// Prints how long a person waits from starting the program to the example image on the canvas, on a
// virtual display (run under xvfb-run with GDK_BACKEND=x11): the window built, the example opened and
// filtered once, and its picture on the screen. The toolkit starts once in a process, so each start
// is a child process of its own; the parent prints every start and the fastest.
#include "shell/messagebox.h"
#include "window/frontendapp.h"
#include "window/imagecanvas.h"
#include "window/mainframe.h"
#include "window/scrolledcanvas.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <gdk/gdk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Whether the screen shows a white block of 40 x 40 pixels below the canvas's middle (where the hint
// stands): the opened document's result before anything is painted (the empty canvas is a
// checkerboard).
bool PictureOnScreen(wxWindow* canvas) {
    const wxRect r = canvas->GetScreenRect();
    gdk_display_sync(gdk_display_get_default());
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), r.x + r.width / 2 - 20,
                                                   r.y + r.height / 2 + 60, 40, 40);
    if (!pixbuf) return false;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf), stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    bool white = true;
    for (int y = 0; y < 40 && white; ++y)
        for (int x = 0; x < 40 && white; ++x) {
            const guchar* p = pixels + y * stride + x * channels;
            white = p[0] > 250 && p[1] > 250 && p[2] > 250;
        }
    g_object_unref(pixbuf);
    return white;
}

void Pump() {
    for (int i = 0; i < 20 && wxTheApp->Pending(); ++i) wxTheApp->Dispatch();
    wxTheApp->ProcessPendingEvents();
    wxYield();
    wxMilliSleep(1);
}

int RunOnce(char* program) {
    // A fresh settings folder asks about updates at start: the answer is No, as fast as a hook gives it.
    SetMessageBoxHook([](const wxString&, const wxString&, long) { return int(wxNO); });
    const auto start = Clock::now();
    auto* app = new FrontendApp;
    wxApp::SetInstance(app);
    int argc = 1;
    char* argv[] = {program, nullptr};
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "no display: run under xvfb-run\n");
        return 2;
    }
    if (!app->CallOnInit()) return 2;
    const double built = MillisecondsSince(start);
    double opened = -1, shown = -1;
    while (MillisecondsSince(start) < 60000) {
        Pump();
        if (opened < 0 && app->Document() && app->GetCurrentFilter() == 0 && app->IsPaintingAllowed())
            opened = MillisecondsSince(start);
        if (opened >= 0 && PictureOnScreen(app->GetMainFrame()->GetCanvasArea()->GetCanvas())) {
            shown = MillisecondsSince(start);
            break;
        }
    }
    std::printf("%.1f %.1f %.1f\n", built, opened, shown);
    app->OnExit();
    wxEntryCleanup();
    SetMessageBoxHook(nullptr);
    return shown < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The example the program opens lies in the source tree's resources unless told otherwise.
    setenv("MIRELLE_RESOURCES", MIRELLE_SOURCE_RESOURCES, 0);
    if (argc > 1 && std::strcmp(argv[1], "--once") == 0) return RunOnce(argv[0]);
    const int starts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("program start to the example image on screen (%d starts, milliseconds)\n", starts);
    std::printf("%8s %10s %10s %10s\n", "start", "window", "opened", "on screen");
    double best = 1e30;
    for (int i = 0; i < starts; ++i) {
        const std::string command = std::string("\"") + argv[0] + "\" --once";
        FILE* child = popen(command.c_str(), "r");
        if (!child) return 1;
        double built = -1, opened = -1, shown = -1;
        const int read = std::fscanf(child, "%lf %lf %lf", &built, &opened, &shown);
        if (pclose(child) != 0 || read != 3 || shown < 0) {
            std::printf("%8d failed: the example did not reach the screen\n", i + 1);
            return 1;
        }
        std::printf("%8d %10.1f %10.1f %10.1f\n", i + 1, built, opened, shown);
        best = std::min(best, shown);
    }
    std::printf("fastest start to the picture on screen: %.1f ms\n", best);
    return 0;
}
