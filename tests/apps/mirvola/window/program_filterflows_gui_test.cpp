// The program's filter flows as a person drives them: the real application object and engine, the
// window's own controls clicked and keyed, and a connection that records every call the front end
// makes, with the arguments of each filter run and whether it finished. The toolkit starts once in a
// process, so each test is run by a test entry of its own (see CMakeLists.txt).
#include "../../../support/tempdir.h"
#include "engine/filters/filtercatalog.h"
#include "engine/functions/engine.h"
#include "gfxlib/filterparams.h"
#include "programfixture.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/messagebox.h"
#include "shell/saveoptions.h"
#include "window/dgcheckbox.h"
#include "window/dgcontrol.h"
#include "window/dgoptionctrl.h"
#include "window/dgslider.h"
#include "window/dialoginfo.h"
#include "window/dialogs.h"
#include "window/frontendapp.h"
#include "window/imagecanvas.h"
#include "window/imagechoice.h"
#include "window/mainframe.h"
#include "window/navigator.h"
#include "window/photodialoginfo.h"
#include "window/scrolledcanvas.h"
#include "window/settingspage.h"
#include "window/statusbar.h"
#include "window/windowids.h"
#include "windowharness.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dc.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/init.h>
#include <wx/notebook.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Four colours, one a quarter.
const wxColour kQuarters[4] = {{220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {230, 220, 40}};

void WriteQuarters(const std::string& path, int width = 240, int height = 180) {
    wxImage image(width, height);
    for (int q = 0; q < 4; ++q) {
        const wxColour& c = kQuarters[q];
        image.SetRGB(wxRect((q % 2) * width / 2, (q / 2) * height / 2, width / 2, height / 2), c.Red(),
                     c.Green(), c.Blue());
    }
    // Some detail, so that filters have edges to work on.
    for (int y = 0; y < height; y += 9) image.SetRGB(wxRect(0, y, width, 2), 250, 250, 250);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

bool Near(const wxColour& a, const wxColour& b, int tolerance = 8) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

// The point of the notebook's tab of page, found as a click would find it.
std::optional<wxPoint> TabPoint(wxNotebook* book, int page) {
    for (int y = 4; y < 40; y += 4)
        for (int x = 2; x < book->GetSize().x; x += 4)
            if (book->HitTest(wxPoint(x, y)) == page) return wxPoint(x + 8, y);
    return std::nullopt;
}

void Settle(int milliseconds) {
    WindowTest::Settle(milliseconds);
}

// The program as its entry starts it, driven through the toolkit's input simulator once it runs.
class FilterFlowTest : public ProgramFixture {
protected:
    FilterFlowTest() {
        marks.views = true;
        marks.runEnds = true;
        marks.cancelledRuns = true;
        pollStep = 20;
    }
    // Starts with a picture of that size and waits for its first run.
    void StartWithPicture(int width = 240, int height = 180) {
        picture = folder.Path("quarters.png");
        ASSERT_NO_FATAL_FAILURE(WriteQuarters(picture, width, height));
        ASSERT_NO_FATAL_FAILURE(Start({picture}, false));
        ASSERT_TRUE(RunUntil([&] { return app->Document() && app->GetCurrentFilter() == 0 && Ready(); }));
        Settle(100);
    }
    // The window as after a finished run: painting on, no text, no gauge, no hint, nothing queued
    // that would change it.
    bool Ready() const {
        return app->IsPaintingAllowed() && frame->GetStatus()->GetStatusText(0).empty() &&
               !frame->IsProgressGaugeShown() && NoWaitHint() && Canvas()->PaintingAllowed();
    }
    // The canvas shows no hint but the invitation to paint that the first run leaves.
    bool NoWaitHint() const { return !Canvas()->HintShown() || Canvas()->HintText() == "Paint here."; }
    ImageCanvas* Canvas() const { return frame->GetCanvasArea()->GetCanvas(); }
    void ExpectReady(const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(app->IsPaintingAllowed());
        EXPECT_TRUE(Canvas()->PaintingAllowed());
        EXPECT_EQ(frame->GetStatus()->GetStatusText(0), wxString());
        EXPECT_FALSE(frame->IsProgressGaugeShown());
        EXPECT_TRUE(NoWaitHint()) << Canvas()->HintText();
    }

    int FilterCount() { return app->GetFilterCount(); }
    int PresetCount(int nr) {
        RpcFunction info("getfilterinfo", app->GetConnection());
        info.SetInt("nr", nr);
        info.Call();
        return info.GetResultInt("presets");
    }
    int FilterNamed(const char* name) {
        RpcFunction info("getfilterinfo", app->GetConnection());
        for (int nr = 0; nr < FilterCount(); ++nr) {
            info.SetInt("nr", nr);
            info.Call();
            if (std::string(info.GetResultString("englishname")) == name) return nr;
        }
        return -1;
    }
    // The values text of a preset, as the engine gives it.
    std::string PresetValues(int nr, int preset) {
        RpcFunction query("queryfilter", app->GetConnection());
        query.SetInt("filternr", nr);
        query.SetInt("presetnr", preset);
        query.Call();
        return query.GetResultString("paramvalues");
    }
    // Ready, and nothing left to do: no page switch or end of a run still queued.
    bool Quiet() const { return Ready() && app->Queue().Count() == 0; }
    // Chooses the filter as the filter choice does and waits until its first run is over.
    void Choose(int nr) {
        app->PostEvent("filterchoice", nr);
        ASSERT_TRUE(RunUntil([&] { return app->GetCurrentFilter() == nr && Quiet(); }));
    }
    void ClickTab(int page) {
        wxNotebook* book = frame->GetSettingsNotebook();
        const std::optional<wxPoint> tab = TabPoint(book, page);
        ASSERT_TRUE(tab.has_value());
        Click(book, *tab);
        ASSERT_TRUE(RunUntil([&] { return book->GetSelection() == page && Quiet(); }));
    }
    void ClickPreset(int index) {
        ImageChoice* list = frame->GetPresetList();
        const wxPoint at =
            list->ItemOrigin(index) + wxPoint(list->GetItemSize().x / 2, list->GetItemSize().y / 2);
        ASSERT_TRUE(wxRect(list->GetClientSize()).Contains(at)) << "preset " << index << " is not in view";
        Click(list, at);
    }

    TempDir folder;
    std::string picture;
};

// The calls of a run of preset `preset` of a filter with `presets` presets, chosen by a click.
std::vector<std::string> PresetRunCalls(int presets) {
    std::vector<std::string> calls = {"consolidate", "queryfilter", "setblendmode", "getimageinfo"};
    for (int i = 0; i < presets; ++i)
        calls.insert(calls.end(), {"queryfilter", "setblendmode", "selectfilter", "(run over)"});
    calls.insert(calls.end(), {"setblendmode", "queryfilter", "selectfilter", "(run over)"});
    return calls;
}

TEST_F(FilterFlowTest, APresetClickRunsThePresetAndLeavesTheWindowReady) {
    // The example photo, so the screenshot shows what a person sees.
    picture = folder.Path("Coast.jpg");
    std::filesystem::copy_file(MIRELLE_SOURCE_RESOURCES "/Examples/Coast.jpg", picture);
    ASSERT_NO_FATAL_FAILURE(Start({picture}, false));
    ASSERT_TRUE(RunUntil([&] { return app->Document() && app->GetCurrentFilter() == 0 && Ready(); }));
    const int nr = FilterNamed("Watercolor");
    ASSERT_GT(nr, 0);
    const int presets = PresetCount(nr);
    ASSERT_GE(presets, 3);
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    Settle(100);
    EXPECT_EQ(frame->GetPresetList()->GetSelection(), 0);
    ExpectReady("after choosing the filter");

    size_t mark = SpiedCalls().size();
    size_t runMark = Runs().size();
    ClickPreset(2);
    ASSERT_TRUE(RunUntil([&] { return app->GetCurrentPreset() == 2 && Ready(); }));
    const std::vector<std::string> flow = CallsFrom(mark);
    const std::vector<std::string> expected = PresetRunCalls(presets);
    ASSERT_GE(flow.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(flow.begin(), flow.begin() + int(expected.size())), expected);
    // One small run per preset with that preset's values, then the whole picture with preset 2's.
    ASSERT_EQ(Runs().size() - runMark, size_t(presets + 1));
    for (int i = 0; i < presets; ++i) {
        const FilterRun& run = Runs()[runMark + size_t(i)];
        SCOPED_TRACE("thumbnail " + std::to_string(i));
        EXPECT_TRUE(run.scaled);
        EXPECT_FALSE(run.full);
        EXPECT_EQ(run.values, PresetValues(nr, i));
    }
    const FilterRun& full = Runs().back();
    EXPECT_FALSE(full.scaled);
    EXPECT_TRUE(full.full);
    EXPECT_FALSE(full.workOnResult);
    EXPECT_EQ(full.values, PresetValues(nr, 2));
    EXPECT_EQ(frame->GetPresetList()->GetSelection(), 2);
    ExpectReady("after the preset");
    for (wxWindow* control : frame->GetBusyList()) EXPECT_TRUE(control->IsEnabled());

    // The same preset again runs nothing and leaves the window as it was.
    mark = SpiedCalls().size();
    ClickPreset(2);
    Settle(200);
    EXPECT_EQ(CountFrom(mark, "selectfilter"), 0);
    ExpectReady("after the same preset");

    // Filled in, the canvas shows the filtered photo.
    app->PostEvent("fillall");
    Settle(400);
    WindowTest::SaveScreenshot(WindowTest::Grab(frame), "mirelle_preset_run");

    // Posted as the list posts it, the run is over when the post returns: the end of the run is
    // queued 100 ms on, the thumbnails' permission to paint 10 ms on, and both run by the window's
    // timer.
    const auto posted = std::chrono::steady_clock::now();
    app->PostEvent("presets", 1);
    const auto now = std::chrono::steady_clock::now();
    ASSERT_EQ(app->GetCurrentPreset(), 1);
    const FAEQueue& queue = app->Queue();
    const FAEvent* done = nullptr;
    for (int i = 0; i < queue.Count(); ++i)
        if (queue.At(i).id == WindowIdRegistry::GetId("filteringdone")) done = &queue.At(i);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->data, nr);
    const std::int64_t ran = std::chrono::duration_cast<std::chrono::milliseconds>(now - posted).count();
    const std::int64_t left = done->due - SteadyMilliseconds();
    EXPECT_LE(left, 100);
    EXPECT_GE(left + ran, 90) << "queued " << left << " ms ahead, " << ran << " ms after the post";
    EXPECT_TRUE(app->IsPaintingAllowed());
    ASSERT_TRUE(RunUntil([&] { return queue.Count() == 0; }, 1000));
    ExpectReady("after the end of the run");
}

TEST_F(FilterFlowTest, OriginalResetsTheFilterSourceAndDisablesIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    wxChoice* source = frame->GetFilterSourceChoice();
    EXPECT_FALSE(source->IsEnabled()) << "Original is current: nothing to choose";
    const int nr = FilterNamed("Sketch");
    ASSERT_GT(nr, 0);
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    EXPECT_TRUE(source->IsEnabled());
    // "Current Image" as a person picks it: the next run works on the result.
    source->SetSelection(1);
    size_t runMark = Runs().size();
    app->PostEvent("restartcurpreset");
    ASSERT_TRUE(RunUntil([&] { return Runs().size() > runMark && Ready(); }));
    EXPECT_TRUE(Runs().back().workOnResult);
    EXPECT_EQ(frame->GetFilterSource(), 1);

    ASSERT_NO_FATAL_FAILURE(Choose(0));
    EXPECT_EQ(frame->GetFilterSource(), 0);
    EXPECT_EQ(source->GetSelection(), 0);
    EXPECT_FALSE(source->IsEnabled());
    EXPECT_FALSE(Runs().back().workOnResult);
    EXPECT_EQ(frame->GetFilterChoice()->GetSelection(), 0);

    // Back to the filter: the choice can be used again and stays on "Original Image".
    runMark = Runs().size();
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    EXPECT_TRUE(source->IsEnabled());
    EXPECT_EQ(frame->GetFilterSource(), 0);
    ASSERT_GT(Runs().size(), runMark);
    EXPECT_FALSE(Runs().back().workOnResult);
    EXPECT_EQ(frame->GetFilterChoice()->GetSelection(), nr);
}

TEST_F(FilterFlowTest, ANewerFilterCommandStopsARunButNothingStopsTheThumbnails) {
    // Big enough that a run is still going when the engine first asks whether to stop.
    ASSERT_NO_FATAL_FAILURE(StartWithPicture(2400, 1800));
    const int first = FilterNamed("Watercolor"), second = FilterNamed("Sketch");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    const int presets = PresetCount(second);
    ASSERT_GE(presets, 2);

    // On the Custom page a choice runs at once with the filter's own values; another choice made
    // meanwhile stops it and runs next.
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    size_t mark = SpiedCalls().size(), runMark = Runs().size();
    DuringRun() = [&](const RpcArgs&) {
        app->PostEvent("filterchoice", second);
        return true;
    };
    app->PostEvent("filterchoice", first);
    ASSERT_TRUE(RunUntil([&] { return app->GetCurrentFilter() == second && Ready(); }));
    ASSERT_EQ(Runs().size() - runMark, 2u);
    EXPECT_TRUE(Runs()[runMark].cancelled) << "the first filter's run went on to the end";
    EXPECT_FALSE(Runs()[runMark + 1].cancelled);
    std::vector<std::string> flow = CallsFrom(mark);
    EXPECT_EQ(std::count(flow.begin(), flow.end(), "(run cancelled)"), 1);
    EXPECT_EQ(flow.back(), "(run over)");
    ExpectReady("after the second filter");

    // On the Presets page the thumbnails are built first; a preset clicked meanwhile waits for all
    // of them, then stops the whole-picture run and runs itself.
    ASSERT_NO_FATAL_FAILURE(Choose(first));
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    mark = SpiedCalls().size();
    runMark = Runs().size();
    DuringRun() = [&](const RpcArgs& run) {
        if (!run.GetBool("scaled")) return false;
        app->PostEvent("presets", 1);
        return true;
    };
    app->PostEvent("filterchoice", second);
    ASSERT_TRUE(RunUntil([&] { return app->GetCurrentPreset() == 1 && Ready(); }, 60000));
    // Thumbnails, the cancelled run of preset 0, then the thumbnails again and preset 1's run.
    ASSERT_EQ(Runs().size() - runMark, size_t(2 * presets + 2));
    for (size_t i = 0; i < Runs().size() - runMark; ++i) {
        const FilterRun& run = Runs()[runMark + i];
        const bool thumbnail = i < size_t(presets) || (i > size_t(presets) && i <= size_t(2 * presets));
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(run.scaled, thumbnail);
        EXPECT_EQ(run.cancelled, i == size_t(presets));
    }
    EXPECT_EQ(Runs().back().values, PresetValues(second, 1));
    EXPECT_EQ(frame->GetPresetList()->GetSelection(), 1);
    ExpectReady("after the preset");

    // The same preset clicked again while its run goes on: the stopped run left it unfinished, so
    // it runs once more, to the end.
    const int other = presets > 2 ? 2 : 0;
    runMark = Runs().size();
    DuringRun() = [&](const RpcArgs& run) {
        if (run.GetBool("scaled")) return false;
        app->PostEvent("presets", other);
        return true;
    };
    app->PostEvent("presets", other);
    ASSERT_TRUE(RunUntil([&] { return app->GetCurrentPreset() == other && Quiet(); }, 60000));
    std::vector<FilterRun> full;
    for (size_t i = runMark; i < Runs().size(); ++i)
        if (!Runs()[i].scaled) full.push_back(Runs()[i]);
    ASSERT_EQ(full.size(), 2u);
    EXPECT_TRUE(full[0].cancelled);
    EXPECT_FALSE(full[1].cancelled);
    EXPECT_EQ(full[1].values, PresetValues(second, other));
    ExpectReady("after the same preset again");
}

TEST_F(FilterFlowTest, ARunStoppedByACommandThatRerunsNothingEndsWithTheWindowReady) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture(2400, 1800));
    const int nr = FilterNamed("Watercolor");
    ASSERT_GT(nr, 0);
    const int presets = PresetCount(nr);
    ASSERT_GE(presets, 2);
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    SaveOptionsHidden = 1;
    // Every file dialog is cancelled; the save question is answered No (the fixture's hook).
    int dialogs = 0;
    SetFileDialogHook([&](const FileDialogRequest&) -> std::optional<wxString> {
        ++dialogs;
        return std::nullopt;
    });
    struct Case {
        const char* command;
        bool rerun;  // the preview is finished by a run after the command
        int dialogs; // file dialogs the command shows
    };
    const Case cases[] = {
        {"saveas", true, 1},
        {"openwithoutname", true, 1},
        {"filtercancel", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Another preset each time, so that the engine has a run to do and nothing cached.
        const int preset = (app->GetCurrentPreset() + 1) % presets;
        const size_t runMark = Runs().size();
        dialogs = 0;
        DuringRun() = [&](const RpcArgs& run) {
            if (run.GetBool("scaled")) return false;
            app->PostEvent(c.command);
            return true;
        };
        app->PostEvent("presets", preset);
        ASSERT_TRUE(RunUntil([&] { return Ready() && app->Queue().Count() == 0; }));
        std::vector<FilterRun> full;
        for (size_t i = runMark; i < Runs().size(); ++i)
            if (!Runs()[i].scaled) full.push_back(Runs()[i]);
        ASSERT_EQ(full.size(), c.rerun ? 2u : 1u);
        EXPECT_TRUE(full[0].cancelled);
        if (c.rerun) {
            EXPECT_FALSE(full[1].cancelled);
            EXPECT_EQ(full[1].values, PresetValues(nr, preset));
        }
        EXPECT_EQ(app->GetCurrentPreset(), preset);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(app->GetCurrentFilter(), nr);
        EXPECT_EQ(app->Document()->GetName(), picture);
        ExpectReady(c.command);
    }
}

TEST_F(FilterFlowTest, AFailedOpenWithoutAPictureLeavesTheWindowIdle) {
    // No picture yet: the open chooses "Original" first, whose run cannot work without one. It must
    // not be tried again and again once the open failed.
    ASSERT_NO_FATAL_FAILURE(Start({folder.Path("absent.jpg")}, false));
    Settle(300);
    ASSERT_EQ(app->Document(), nullptr);
    const std::string broken = folder.Path("broken.png");
    std::FILE* junk = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("no picture in here", junk);
    std::fclose(junk);
    app->OpenFile(wxString::FromUTF8(broken), false);
    Settle(400);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Could not open file '" + broken + "'.");
    // "Original" ran once with its thumbnail, and nothing runs again.
    const size_t runs = Runs().size();
    EXPECT_LE(runs, 2u);
    Settle(300);
    EXPECT_EQ(Runs().size(), runs);
    EXPECT_EQ(app->Queue().Count(), 0);
    ExpectReady("after the failed open");
}

TEST_F(FilterFlowTest, ThePagesFollowTheValuesAndAChangeRerunsWithThem) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    const int nr = FilterNamed("Sketch");
    ASSERT_GT(nr, 0);
    ASSERT_GE(PresetCount(nr), 3);
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    app->PostEvent("presets", 2);
    ASSERT_TRUE(RunUntil([&] { return app->GetCurrentPreset() == 2 && Ready(); }));

    // The Custom page shows the filter's generated controls with preset 2's values and runs nothing.
    size_t mark = SpiedCalls().size();
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    EXPECT_EQ(app->GetCurrentPreset(), -1);
    EXPECT_EQ(CountFrom(mark, "selectfilter"), 0);
    wxWindow* panel = frame->GetSettingsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsShownOnScreen());
    DialogInfo* info = frame->GetPhotoDialogInfo();
    ASSERT_NE(info, nullptr);
    DGSlider* slider = nullptr;
    for (int i = 0; i < info->GetControlCount() && !slider; ++i)
        if (auto* s = dynamic_cast<DGSlider*>(info->GetControl(i)); s && s->IsEnabled()) slider = s;
    ASSERT_NE(slider, nullptr) << "no slider on the Sketch page";
    FilterParams* params = slider->GetParams();
    ASSERT_EQ(std::string(params->ToText().Text()), PresetValues(nr, 2));
    EXPECT_EQ(slider->GetValue(), params->GetInt(slider->GetIndex(), 0)) << "the page shows older values";
    WindowTest::SaveScreenshot(WindowTest::Grab(frame), "mirelle_custom_page");

    // Back on the Presets page, the values are preset 2's: it is selected, and the thumbnails come.
    mark = SpiedCalls().size();
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    EXPECT_EQ(app->GetCurrentPreset(), 2);
    EXPECT_EQ(frame->GetPresetList()->GetSelection(), 2);
    EXPECT_EQ(CountFrom(mark, "matchpreset"), 1);
    EXPECT_EQ(CountFrom(mark, "selectfilter"), PresetCount(nr));

    // A key on a slider of the Custom page: the run 200 ms later takes the new values.
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    const int before = params->GetInt(slider->GetIndex(), 0);
    slider->SetFocus();
    Settle(50);
    size_t runMark = Runs().size();
    Key(before < slider->GetMax() ? WXK_RIGHT : WXK_LEFT);
    ASSERT_TRUE(RunUntil([&] { return Runs().size() > runMark && Ready(); }));
    Settle(300);
    ASSERT_EQ(Runs().size() - runMark, 1u) << "a change runs the filter once";
    ASSERT_NE(params->GetInt(slider->GetIndex(), 0), before);
    EXPECT_EQ(Runs().back().values, std::string(params->ToText().Text()));
    EXPECT_NE(Runs().back().values, PresetValues(nr, 2));
    EXPECT_FALSE(Runs().back().scaled);

    // Changed values match no preset.
    ASSERT_NO_FATAL_FAILURE(ClickTab(0));
    EXPECT_EQ(app->GetCurrentPreset(), -1);
    EXPECT_EQ(frame->GetPresetList()->GetSelection(), -1);
}

// A filter, a parameter a person changes with a checkbox or a choice, and the value that changes
// the states of the others.
struct StateSwitch {
    int nr = -1;
    int index = -1;
    int value = 0;
};

std::optional<StateSwitch> FindStateSwitch() {
    FilterCatalog catalog;
    for (int nr = 1; nr < catalog.GetFilterCount(); ++nr) {
        const char* description = catalog.GetParamDescription(nr);
        if (!description || !*description) continue;
        FilterParams set(description);
        set.LoadText(catalog.GetDefaultParams(nr));
        const String states = catalog.GetGuiStatus(nr, set.ToText().Text());
        set.SetStates(states.Text());
        for (int i = 0; i < set.GetCount(); ++i) {
            if (set.GetState(i) != PARAM_STATE_NORMAL) continue;
            if (set.GetType(i) != PARAM_BOOL && set.GetType(i) != PARAM_OPT) continue;
            const int was = set.GetInt(i, 0);
            for (int value : {0, 1, 2}) {
                if (value == was || (set.GetType(i) == PARAM_BOOL && value > 1)) continue;
                if (set.GetType(i) == PARAM_OPT && value > set.GetMax(i)) continue;
                FilterParams changed(set);
                changed.SetInt(i, value);
                if (std::string(catalog.GetGuiStatus(nr, changed.ToText().Text()).Text()) !=
                    std::string(states.Text()))
                    return StateSwitch{nr, i, value};
            }
        }
    }
    return std::nullopt;
}

TEST_F(FilterFlowTest, AChangeThatAltersTheStatesRebuildsThePageAndNoOtherDoes) {
    const std::optional<StateSwitch> which = FindStateSwitch();
    ASSERT_TRUE(which.has_value()) << "no filter has a parameter that shows or greys another";
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    ASSERT_NO_FATAL_FAILURE(ClickTab(1));
    ASSERT_NO_FATAL_FAILURE(Choose(which->nr));
    auto controlOf = [&](int index) -> DGControl* {
        DialogInfo* info = frame->GetPhotoDialogInfo();
        for (int i = 0; info && i < info->GetControlCount(); ++i)
            if (info->GetControl(i)->GetIndex() == index) return info->GetControl(i);
        return nullptr;
    };
    auto statesOfPage = [&] {
        std::vector<std::pair<int, bool>> shown;
        DialogInfo* info = frame->GetPhotoDialogInfo();
        for (int i = 0; info && i < info->GetControlCount(); ++i) {
            DGControl* c = info->GetControl(i);
            shown.push_back({c->GetIndex(), !c->GetWindows().empty() && c->GetWindows()[0]->IsEnabled()});
        }
        return shown;
    };

    // A slider whose change alters nothing else: the page stays.
    DGSlider* slider = nullptr;
    DialogInfo* info = frame->GetPhotoDialogInfo();
    ASSERT_NE(info, nullptr);
    const auto beforeStates = statesOfPage();
    for (int i = 0; i < info->GetControlCount() && !slider; ++i)
        if (auto* s = dynamic_cast<DGSlider*>(info->GetControl(i)); s && s->IsEnabled()) slider = s;
    wxWeakRef<wxWindow> page = frame->GetSettingsPanel();
    ASSERT_TRUE(page);
    ASSERT_NE(slider, nullptr) << "the filter has no slider";
    slider->SetFocus();
    Settle(50);
    {
        const size_t mark = SpiedCalls().size();
        Key(slider->GetValue() < slider->GetMax() ? WXK_RIGHT : WXK_LEFT);
        ASSERT_TRUE(RunUntil([&] { return CountFrom(mark, "(run over)") > 0 && Quiet(); }));
        EXPECT_EQ(CountFrom(mark, "updateguistatus"), 1);
        ASSERT_EQ(statesOfPage(), beforeStates) << "the slider changed states";
        EXPECT_TRUE(page) << "a change of no state rebuilt the page";
    }

    // The switch, as a person flips it: the page is built anew with the new states.
    DGControl* control = controlOf(which->index);
    ASSERT_NE(control, nullptr);
    page = frame->GetSettingsPanel();
    const auto statesBefore = statesOfPage();
    const size_t mark = SpiedCalls().size();
    if (auto* box = dynamic_cast<DGCheckBox*>(control)) {
        Click(box, wxPoint(8, box->GetClientSize().y / 2));
    } else {
        auto* choice = dynamic_cast<DGOptionCtrl*>(control);
        ASSERT_NE(choice, nullptr);
        choice->SetSelection(which->value);
        wxCommandEvent picked(wxEVT_CHOICE, choice->GetId());
        picked.SetInt(which->value);
        picked.SetEventObject(choice);
        choice->ProcessWindowEvent(picked);
    }
    ASSERT_TRUE(RunUntil([&] { return CountFrom(mark, "(run over)") > 0 && Ready(); }));
    Settle(100);
    // An aspect-ratio field of the new page writes the text it was given back, which counts as a
    // change of its own.
    EXPECT_GE(CountFrom(mark, "updateguistatus"), 1);
    EXPECT_FALSE(page) << "the page was not built anew";
    ASSERT_NE(frame->GetSettingsPanel(), nullptr);
    EXPECT_NE(statesOfPage(), statesBefore);
    DGControl* flipped = controlOf(which->index);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->GetIntValue(), which->value);
}

// A parameter control that takes canvas input and marks the picture's centre on the canvas.
class CanvasProbe : public DGControl {
public:
    CanvasProbe() : DGControl(nullptr, 0, nullptr) {}
    void UpdateFromParams() override {}
    bool WantsCanvasEvents() const override { return true; }
    void OnCanvasMouseDown(const ImageFractionPoint& at, int button) override {
        downs.push_back(at);
        buttons.push_back(button);
    }
    void OnCanvasMouseUp(const ImageFractionPoint& at) override { ups.push_back(at); }
    void OnCanvasMouseDrag(const ImageFractionPoint&, const ImageFractionPoint& to) override {
        drags.push_back(to);
    }
    void DrawCanvasOverlay(wxDC& dc, const wxRect& drawn, const ImageFractionRect& inImage) override {
        if (inImage.width <= 0 || inImage.height <= 0) return;
        const double x = drawn.x + (0.5 - inImage.x) * drawn.width / inImage.width;
        const double y = drawn.y + (0.5 - inImage.y) * drawn.height / inImage.height;
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 0, 255)));
        dc.DrawRectangle(int(x) - 6, int(y) - 6, 12, 12);
    }
    std::vector<ImageFractionPoint> downs, ups, drags;
    std::vector<int> buttons;
};

TEST_F(FilterFlowTest, CanvasInputReachesTheParameterControlsAsImageFractions) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    const int nr = FilterNamed("Sketch");
    ASSERT_GT(nr, 0);
    ASSERT_NO_FATAL_FAILURE(Choose(nr));
    DialogInfo* info = frame->GetPhotoDialogInfo();
    ASSERT_NE(info, nullptr);
    CanvasProbe probe;
    info->AddControl(&probe);

    // The picture lies centred at 100 %: a press a quarter in, a drag to three quarters, a release.
    Navigator* navigator = frame->GetNavigator();
    const IntPoint a = navigator->ImageToWindow(60, 45), b = navigator->ImageToWindow(180, 135);
    Drag(Canvas(), wxPoint(a.x, a.y), wxPoint(b.x, b.y), 8);
    Settle(100);
    ASSERT_EQ(probe.downs.size(), 1u);
    EXPECT_EQ(probe.buttons, std::vector<int>{1});
    EXPECT_NEAR(probe.downs[0].x, 0.25, 0.01);
    EXPECT_NEAR(probe.downs[0].y, 0.25, 0.01);
    ASSERT_FALSE(probe.drags.empty());
    EXPECT_NEAR(probe.drags.back().x, 0.75, 0.01);
    EXPECT_NEAR(probe.drags.back().y, 0.75, 0.01);
    ASSERT_EQ(probe.ups.size(), 1u);
    EXPECT_NEAR(probe.ups[0].x, 0.75, 0.01);
    EXPECT_NEAR(probe.ups[0].y, 0.75, 0.01);

    // Its drawing lands on the picture's centre, whatever part of the canvas is drawn.
    app->RedrawCanvas();
    Settle(200);
    const wxImage shot = WindowTest::Grab(Canvas());
    const IntPoint centre = navigator->ImageToWindow(120, 90);
    const wxColour magenta(255, 0, 255);
    EXPECT_TRUE(Near(WindowTest::PixelAt(shot, centre.x, centre.y), magenta, 30));
    EXPECT_FALSE(Near(WindowTest::PixelAt(shot, centre.x - 20, centre.y), magenta, 30));
    EXPECT_FALSE(Near(WindowTest::PixelAt(shot, a.x, a.y), magenta, 30));

    // Without a page ("Original" has no parameters) nothing reaches any control.
    ASSERT_NO_FATAL_FAILURE(Choose(0));
    const size_t downs = probe.downs.size();
    Click(Canvas(), wxPoint(a.x, a.y));
    Settle(100);
    EXPECT_EQ(probe.downs.size(), downs);
}

TEST_F(FilterFlowTest, PreviewModeShowsTheFilteredPictureWhileTheButtonIsHeld) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    Navigator* navigator = frame->GetNavigator();
    const IntPoint inside[4] = {navigator->ImageToWindow(60, 50), navigator->ImageToWindow(180, 50),
                                navigator->ImageToWindow(60, 140), navigator->ImageToWindow(180, 140)};
    auto shows = [&](bool picture) {
        const wxImage shot = WindowTest::Grab(Canvas());
        for (int q = 0; q < 4; ++q)
            if (Near(WindowTest::PixelAt(shot, inside[q].x, inside[q].y),
                     picture ? kQuarters[q] : *wxWHITE) != true)
                return false;
        return true;
    };
    Settle(200);
    EXPECT_TRUE(shows(false)) << "nothing painted in yet";
    // "Preview Filter" is the last of the busy list; held, "Original" filters the picture into view.
    wxWindow* button = frame->GetBusyList().back();
    const size_t mark = SpiedCalls().size();
    MoveMouse(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    input->MouseDown();
    Settle(300);
    EXPECT_EQ(CountFrom(mark, "selectpreview"), 1);
    EXPECT_TRUE(shows(true)) << "the preview is not on the canvas";
    input->MouseUp();
    Settle(300);
    EXPECT_EQ(CountFrom(mark, "selectpreview"), 2);
    EXPECT_TRUE(shows(false)) << "the preview stayed";
}

TEST_F(FilterFlowTest, ProgressReachesTheGaugeAtMostEveryHundredMilliseconds) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    frame->ShowProgressGauge(true);
    wxGauge* gauge = frame->GetStatus()->Gauge();
    ASSERT_NE(gauge, nullptr);
    std::vector<std::int64_t> changes;
    int shown = gauge->GetValue();
    const std::int64_t start = SteadyMilliseconds();
    for (int step = 1; step <= 15; ++step) {
        app->OnProgress(step / 16.0);
        if (gauge->GetValue() != shown) {
            shown = gauge->GetValue();
            changes.push_back(SteadyMilliseconds() - start);
        }
        wxMilliSleep(30);
    }
    frame->ShowProgressGauge(false);
    // 15 reports over some 450 ms: the first at once, then one in each 100 ms at most.
    ASSERT_GE(changes.size(), 3u);
    EXPECT_LE(changes.size(), 5u);
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_GT(changes[i] - changes[i - 1], 100);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnWxAssert);
    return RUN_ALL_TESTS();
}
