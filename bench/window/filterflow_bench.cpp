// Prints what a person waits for when picking presets, with the whole program in this process on a
// virtual display (run under xvfb-run with GDK_BACKEND=x11): a preset click to the filtered preview of
// a 12-megapixel photo, split into the preset thumbnails and the whole-picture run, and how long the
// window stays unresponsive while the 17 thumbnails of "Photo tone" are built (the commands wait for
// all of them; repaints come only when a run yields).
#include "../benchutil.h"
#include "engine/functions/engine.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "window/frontendapp.h"
#include "window/mainframe.h"

#include <wx/image.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using bench::Clock;

// The time spent in filter runs, thumbnails and whole-picture runs apart.
struct RunTimes {
    double thumbnails = 0, full = 0;
    int thumbnailRuns = 0, fullRuns = 0;
};
RunTimes times;

class TimingConnection : public RpcConnectionDirect {
public:
    using RpcConnectionDirect::RpcConnectionDirect;
    int Call(RpcFunction* call) override {
        if (std::string(call->GetName()) != "selectfilter") return RpcConnectionDirect::Call(call);
        const bool scaled = call->GetArguments().GetBool("scaled");
        const auto start = Clock::now();
        const int index = RpcConnectionDirect::Call(call);
        const double seconds = bench::SecondsSince(start);
        (scaled ? times.thumbnails : times.full) += seconds;
        ++(scaled ? times.thumbnailRuns : times.fullRuns);
        return index;
    }
};

class BenchApp : public FrontendApp {
protected:
    std::unique_ptr<RpcConnectionDirect> MakeConnection(Engine& engine) override {
        return std::make_unique<TimingConnection>(engine.GetConnection());
    }
};

void Pump(int milliseconds) {
    const auto start = Clock::now();
    do {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(2);
    } while (bench::SecondsSince(start) * 1000 < milliseconds);
}

template <class Condition> bool PumpUntil(Condition done, int milliseconds) {
    const auto start = Clock::now();
    while (!done()) {
        if (bench::SecondsSince(start) * 1000 > milliseconds) return false;
        Pump(5);
    }
    return true;
}

int FilterNamed(FrontendApp& app, const char* name) {
    RpcFunction info("getfilterinfo", app.GetConnection());
    for (int nr = 0; nr < app.GetFilterCount(); ++nr) {
        info.SetInt("nr", nr);
        info.Call();
        if (std::string(info.GetResultString("englishname")) == name) return nr;
    }
    return -1;
}

// Ticks every few milliseconds whenever the toolkit gets to run, and keeps the longest gap.
class GapWatch : public wxTimer {
public:
    void Notify() override {
        const auto now = Clock::now();
        if (running_) longest_ = std::max(longest_, std::chrono::duration<double>(now - last_).count());
        last_ = now;
        running_ = true;
    }
    void Begin() {
        longest_ = 0;
        running_ = false;
        Start(2);
    }
    double End() {
        Stop();
        return longest_;
    }

private:
    Clock::time_point last_;
    bool running_ = false;
    double longest_ = 0;
};

} // namespace

int main(int, char** argv) {
    // Settings of a run of its own, never the user's.
    const std::filesystem::path home = std::filesystem::temp_directory_path() / "mirelle-filterflow-bench";
    std::filesystem::create_directories(home / "config");
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("MIRELLE_RESOURCES", MIRELLE_SOURCE_RESOURCES, 0);

    auto* app = new BenchApp;
    wxApp::SetInstance(app);
    // The photo as a person would open it: the example photo enlarged to 4000 x 3000.
    const std::string photo = (home / "photo12mp.jpg").string();
    std::vector<char*> args = {argv[0], const_cast<char*>(photo.c_str()), nullptr};
    int count = 2;
    if (!wxEntryStart(count, args.data())) {
        std::printf("no display: run under xvfb-run with GDK_BACKEND=x11\n");
        return 0;
    }
    wxInitAllImageHandlers();
    wxImage example(MIRELLE_SOURCE_RESOURCES "/Examples/Coast.jpg");
    if (!example.IsOk() || !example.Rescale(4000, 3000, wxIMAGE_QUALITY_BICUBIC).SaveFile(photo)) {
        std::printf("could not make the 12-megapixel photo\n");
        return 1;
    }
    if (!app->CallOnInit()) return 1;
    if (!PumpUntil(
            [&] { return app->Document() && app->IsPaintingAllowed() && app->GetCurrentFilter() == 0; },
            60000)) {
        std::printf("the photo did not open\n");
        return 1;
    }
    Pump(300);
    std::printf("4000 x 3000 photo, thumbnails %d x %d\n", app->GetMainFrame()->GetThumbnailSize().x,
                app->GetMainFrame()->GetThumbnailSize().y);

    const int watercolor = FilterNamed(*app, "Watercolor");
    app->PostEvent("filterchoice", watercolor);
    PumpUntil([&] { return app->GetCurrentFilter() == watercolor && app->IsPaintingAllowed(); }, 120000);
    Pump(300);
    std::printf("preset click to the filtered preview (Watercolor):\n");
    for (int preset : {1, 2, 3}) {
        times = {};
        const auto start = Clock::now();
        app->PostEvent("presets", preset);
        // The run is over when the post returns; the preview is on the screen once the canvas drew.
        PumpUntil([&] { return app->Queue().Count() == 0; }, 10000);
        const double total = bench::SecondsSince(start);
        std::printf("  preset %d: %7.0f ms (thumbnails %d runs %6.0f ms, whole picture %6.0f ms)\n", preset,
                    total * 1e3, times.thumbnailRuns, times.thumbnails * 1e3, times.full * 1e3);
        Pump(200);
    }

    // Choosing the filter builds its 17 thumbnails for the first time, then runs preset 0 on the
    // whole picture; a rebuild (an opacity or blend change, the Presets page) finds the engine's
    // cached previews.
    const int tone = FilterNamed(*app, "Photo tone");
    GapWatch watch;
    times = {};
    watch.Begin();
    Pump(20);
    auto start = Clock::now();
    app->PostEvent("filterchoice", tone);
    const double chosen = bench::SecondsSince(start);
    Pump(20);
    double gap = watch.End();
    std::printf(
        "choosing Photo tone: commands wait %6.0f ms: %d thumbnails %6.0f ms, whole picture %6.0f ms;\n"
        "  longest stretch without a repaint %5.0f ms\n",
        chosen * 1e3, times.thumbnailRuns, times.thumbnails * 1e3, times.full * 1e3, gap * 1e3);
    PumpUntil([&] { return app->GetCurrentFilter() == tone && app->IsPaintingAllowed(); }, 120000);
    Pump(300);
    for (int round = 0; round < 3; ++round) {
        times = {};
        watch.Begin();
        Pump(20);
        start = Clock::now();
        app->PostEvent("updatethumbnails");
        const double blocked = bench::SecondsSince(start);
        Pump(20);
        gap = watch.End();
        std::printf(
            "  rebuilt, %d thumbnails: commands wait %6.0f ms; longest stretch without a repaint %5.0f ms\n",
            times.thumbnailRuns, blocked * 1e3, gap * 1e3);
        Pump(100);
    }
    app->GetMainFrame()->Close(true);
    PumpUntil([&] { return app->GetMainFrame() == nullptr; }, 5000);
    app->OnExit();
    wxEntryCleanup();
    std::filesystem::remove_all(home);
    return 0;
}
