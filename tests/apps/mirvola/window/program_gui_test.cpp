// The whole program, started as a person starts it: the real application object with a command line,
// the real engine behind a connection that records every call. The toolkit starts once in a process,
// so each test is run by a test entry of its own (see CMakeLists.txt).
#include "../../../support/tempdir.h"
#include "engine/functions/engine.h"
#include "image/kelimage.h"
#include "image/pixelformats.h"
#include "imagecodec/codecregistry.h"
#include "imagecodec/imageinfo.h"
#include "imagecodec/imagesave.h"
#include "programfixture.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/messagebox.h"
#include "shell/omapp.h"
#include "shell/saveoptions.h"
#include "shell/settingskeys.h"
#include "window/dialogs.h"
#include "window/frontendapp.h"
#include "window/imagecanvas.h"
#include "window/mainframe.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"
#include "windowharness.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// The program as its entry starts it, with these arguments after the program name.
class ProgramTest : public ProgramFixture {
protected:
    ProgramTest() {
        marks.views = true;
        marks.runEnds = true;
        marks.engineDeleted = true;
    }
};

// 240 x 180 in four colours, one a quarter.
const wxColour kQuarters[4] = {{220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {230, 220, 40}};

void WriteQuarters(const std::string& path) {
    wxImage image(240, 180);
    for (int q = 0; q < 4; ++q) {
        const wxColour& c = kQuarters[q];
        image.SetRGB(wxRect((q % 2) * 120, (q / 2) * 90, 120, 90), c.Red(), c.Green(), c.Blue());
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

bool Near(const wxColour& a, const wxColour& b) {
    return std::abs(a.Red() - b.Red()) <= 8 && std::abs(a.Green() - b.Green()) <= 8 &&
           std::abs(a.Blue() - b.Blue()) <= 8;
}

TEST_F(ProgramTest, OpensTheFileNamedOnTheCommandLineShowsItAndShutsDownInOrder) {
    TempDir folder;
    const std::string picture = folder.Path("quarters.png");
    WriteQuarters(picture);

    ASSERT_NO_FATAL_FAILURE(Start({picture}));
    ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app->GetStartFile(), wxString::FromUTF8(picture));
    EXPECT_EQ(app->Document()->GetName(), picture);
    EXPECT_TRUE(boxes.empty());
    // Start-up order as the engine saw it: the language first, the brush size before the document.
    ASSERT_FALSE(SpiedCalls().empty());
    EXPECT_EQ(SpiedCalls().front().name, "translationsetlanguage");
    ASSERT_GE(FindCall("setbrushsize"), 0);
    EXPECT_LT(FindCall("setbrushsize"), FindCall("opendocument"));
    EXPECT_EQ(Engine::Instance->brushSize, 121);

    // The picture at 100 %, centred on the canvas: nothing painted in yet, so the result is white
    // where the picture lies and the background shows around it; the original shows the picture.
    ImageCanvas* canvas = frame->GetCanvasArea()->GetCanvas();
    WindowTest::Settle(300);
    const wxImage blank = WindowTest::Grab(canvas);
    const int cx = blank.GetWidth() / 2, cy = blank.GetHeight() / 2;
    ASSERT_GT(cx, 150);
    ASSERT_GT(cy, 120);
    const wxPoint inside[4] = {{-60, -45}, {60, -45}, {-60, 45}, {60, 45}};
    const wxPoint outside[2] = {{-140, -100}, {135, 96}};
    auto expectPicture = [&](const wxImage& shot, const char* what) {
        SCOPED_TRACE(what);
        for (int q = 0; q < 4; ++q) {
            const wxColour seen = WindowTest::PixelAt(shot, cx + inside[q].x, cy + inside[q].y);
            EXPECT_TRUE(Near(seen, kQuarters[q])) << "quarter " << q << ": " << seen.GetAsString().utf8_str();
        }
    };
    for (const wxPoint& p : inside)
        EXPECT_TRUE(Near(WindowTest::PixelAt(blank, cx + p.x, cy + p.y), *wxWHITE));
    for (const wxPoint& p : outside) {
        const wxColour seen = WindowTest::PixelAt(blank, cx + p.x, cy + p.y);
        EXPECT_FALSE(Near(seen, *wxWHITE));
        for (const wxColour& c : kQuarters) EXPECT_FALSE(Near(seen, c));
    }
    frame->SetViewMode(true);
    WindowTest::Settle(200);
    expectPicture(WindowTest::Grab(canvas), "original");
    frame->SetViewMode(false);
    // A brush line across the top quarters paints them in under the line only; undo and redo take it
    // back and bring it again.
    app->PostEvent("brushsize", 24);
    app->PostEvent("stroke", 0, false, new StrokeData(20, 45, 220, 45, false, true, 255, 255));
    WindowTest::Settle(300);
    auto painted = [&](const wxImage& shot, int q) {
        const wxColour seen = WindowTest::PixelAt(shot, cx + inside[q].x, cy + inside[q].y);
        return !Near(seen, *wxWHITE) && Near(seen, kQuarters[q]);
    };
    auto white = [&](const wxImage& shot, int q) {
        return Near(WindowTest::PixelAt(shot, cx + inside[q].x, cy + inside[q].y), *wxWHITE);
    };
    const wxImage stroked = WindowTest::Grab(canvas);
    WindowTest::SaveScreenshot(WindowTest::Grab(frame), "mirelle_painted");
    EXPECT_TRUE(painted(stroked, 0) && painted(stroked, 1));
    EXPECT_TRUE(white(stroked, 2) && white(stroked, 3));
    // Well above the line, inside the picture, nothing changed either.
    EXPECT_TRUE(Near(WindowTest::PixelAt(stroked, cx, cy - 85), *wxWHITE));
    app->PostEvent("undo");
    WindowTest::Settle(300);
    const wxImage undone = WindowTest::Grab(canvas);
    EXPECT_TRUE(white(undone, 0) && white(undone, 1));
    app->PostEvent("redo");
    WindowTest::Settle(300);
    const wxImage redone = WindowTest::Grab(canvas);
    EXPECT_TRUE(painted(redone, 0) && painted(redone, 1));
    EXPECT_TRUE(white(redone, 2) && white(redone, 3));

    // The pen pressure drives radius and opacity only while the tablet options say so.
    struct PressureCase {
        bool radius, opacity;
        std::vector<int> sent;
    };
    const PressureCase pressureCases[] = {{true, true, {100, 140, 100, 140}},
                                          {false, true, {255, 255, 100, 140}},
                                          {true, false, {100, 140, 255, 255}},
                                          {false, false, {255, 255, 255, 255}}};
    for (const PressureCase& c : pressureCases) {
        app->PostEvent("tablet_radius", 0, c.radius);
        app->PostEvent("tablet_opacity", 0, c.opacity);
        app->PostEvent("stroke", 0, false, new StrokeData(30, 150, 40, 160, true, true, 100, 140));
        WindowTest::Settle(60);
        EXPECT_EQ(LastStroke(), c.sent) << "radius " << c.radius << ", opacity " << c.opacity;
    }
    app->PostEvent("undo");
    app->PostEvent("undo");
    app->PostEvent("undo");
    app->PostEvent("undo");
    WindowTest::Settle(100);

    // Choosing the preset already shown runs nothing and leaves painting on.
    const int runs = CountCalls("selectfilter");
    app->PostEvent("presets", 0);
    WindowTest::Settle(200);
    EXPECT_EQ(CountCalls("selectfilter"), runs);
    EXPECT_TRUE(app->IsPaintingAllowed());

    // Filling it all paints the whole filtered picture in ("Original" filters nothing).
    app->PostEvent("fillall");
    WindowTest::Settle(300);
    const wxImage filled = WindowTest::Grab(canvas);
    WindowTest::SaveScreenshot(WindowTest::Grab(frame), "mirelle_started");
    expectPicture(filled, "filled");
    EXPECT_EQ(CountCalls("fillall"), 1);

    // Failed opens name the file and keep the document.
    const std::string absent = folder.Path("absent.png"), broken = folder.Path("broken.png");
    std::FILE* junk = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("no picture in here", junk);
    std::fclose(junk);
    for (const std::string& path : {absent, broken}) app->OpenFile(wxString::FromUTF8(path), false);
    WindowTest::Settle(300);
    EXPECT_TRUE(Shown("Could not find file '" + absent + "'."));
    EXPECT_TRUE(Shown("Could not open file '" + broken + "'."));
    EXPECT_EQ(CountCalls("opendocument"), 2) << "the missing file reached the engine";
    EXPECT_EQ(app->Document()->GetName(), picture);
    EXPECT_EQ(app->GetCurrentFilter(), 0);
    expectPicture(WindowTest::Grab(canvas), "after the failed opens");

    // The engine's messages are shown as they are, never as a format.
    boxes.clear();
    Engine::Instance->Log("50% %s done");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "50% %s done");

    // Quitting as a person does, with the picture changed: Cancel keeps the window, No quits without
    // saving; later posts are dropped and nothing runs.
    boxes.clear();
    answer = wxCANCEL;
    frame->Close();
    WindowTest::Settle(200);
    ASSERT_EQ(app->GetMainFrame(), frame);
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to save the changes?"});
    answer = wxNO;
    frame->Close();
    ASSERT_TRUE(RunUntil([&] { return app->GetMainFrame() == nullptr; }));
    EXPECT_EQ(CountCalls("savedocument"), 0);
    WindowTest::Settle(100);
    const size_t before = SpiedCalls().size();
    app->PostEvent("filterchoice", 3);
    app->PostEvent("openwithname", 0, false, new StringData(picture));
    EXPECT_EQ(app->Queue().Count(), 0);
    WindowTest::Settle(150);
    EXPECT_EQ(SpiedCalls().size(), before);

    app->OnExit();
    const int closed = FindCall("closedocument", before);
    const int deleted = FindCall("(engine deleted)", before);
    ASSERT_GE(closed, 0);
    ASSERT_GE(deleted, 0);
    EXPECT_LT(closed, deleted);
    EXPECT_EQ(deleted, int(SpiedCalls().size()) - 1) << "a call after the engine went";
    EXPECT_EQ(Engine::Instance, nullptr);
}

wxImage ReadBack(const std::string& path) {
    wxImage image;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    image.LoadFile(wxString::FromUTF8(path));
    return image;
}

TEST_F(ProgramTest, TheSaveQuestionAndSavingAsPngAndJpeg) {
    TempDir folder;
    const std::string first = folder.Path("first.png"), second = folder.Path("second.png");
    WriteQuarters(first);
    WriteQuarters(second);
    ASSERT_NO_FATAL_FAILURE(Start({first}));
    ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
    // The options dialog stays away without Shift.
    SaveOptionsHidden = 1;

    struct Answer {
        bool save;
        std::string path;
        std::string format; // the chosen entry's extension, for saving
    };
    std::vector<Answer> answers;
    std::vector<bool> asked; // true for a save dialog
    SetFileDialogHook([&](const FileDialogRequest& request) -> std::optional<wxString> {
        const bool save = (request.style & wxFD_SAVE) != 0;
        asked.push_back(save);
        if (answers.empty() || answers.front().save != save) return std::nullopt;
        const Answer a = answers.front();
        answers.erase(answers.begin());
        if (save && request.chosenFilterIndex)
            *request.chosenFilterIndex = GetSaveFormatIndex(a.format.c_str());
        return wxString::FromUTF8(a.path);
    });
    auto changePicture = [&] {
        app->PostEvent("fillall");
        WindowTest::Settle(100);
        boxes.clear();
        asked.clear();
    };

    // Cancel in the question: no dialog, nothing opened.
    changePicture();
    answer = wxCANCEL;
    app->PostEvent("openwithoutname");
    WindowTest::Settle(200);
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to save the changes?"});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(app->Document()->GetName(), first);

    // No: opens without saving.
    answer = wxNO;
    answers = {{false, second, ""}};
    app->PostEvent("openwithoutname");
    ASSERT_TRUE(RunUntil([&] { return app->Document()->GetName() == second && DocumentShown(); }));
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_EQ(CountCalls("savedocument"), 0);

    // Yes: saves first (as PNG), then opens.
    changePicture();
    answer = wxYES;
    const std::string png = folder.Path("saved.png");
    answers = {{true, png, "png"}, {false, first, ""}};
    app->PostEvent("openwithoutname");
    ASSERT_TRUE(RunUntil([&] { return app->Document()->GetName() == first && DocumentShown(); }));
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_EQ(CountCalls("savedocument"), 1);
    // Filled in, the saved picture is the picture itself.
    const wxImage savedPng = ReadBack(png);
    ASSERT_TRUE(savedPng.IsOk());
    EXPECT_EQ(savedPng.GetSize(), wxSize(240, 180));
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(Near(WindowTest::PixelAt(savedPng, 60 + 120 * (q % 2), 45 + 90 * (q / 2)), kQuarters[q]));

    // Yes, but the save dialog is cancelled: nothing is opened.
    changePicture();
    answers = {};
    app->PostEvent("openwithoutname");
    WindowTest::Settle(300);
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(app->Document()->GetName(), first);

    // Saving as JPEG: the file is a JPEG of the picture, and the document takes its name.
    const std::string jpeg = folder.Path("saved.jpg");
    answers = {{true, jpeg, "jpg"}};
    app->PostEvent("saveas");
    WindowTest::Settle(300);
    const wxImage savedJpeg = ReadBack(jpeg);
    ASSERT_TRUE(savedJpeg.IsOk());
    EXPECT_EQ(savedJpeg.GetSize(), wxSize(240, 180));
    EXPECT_TRUE(Near(WindowTest::PixelAt(savedJpeg, 60, 45), kQuarters[0]));
    EXPECT_EQ(app->Document()->GetName(), jpeg);

    // A close while a filter runs is answered after the run: the question never runs inside it.
    changePicture();
    answer = wxNO;
    const int mark = int(SpiedCalls().size());
    BeforeNextRun([&] { app->GetMainFrame()->Close(); });
    app->PostEvent("restartcurpreset");
    ASSERT_TRUE(RunUntil([&] { return app->GetMainFrame() == nullptr; }));
    const int run = FindCall("(run over)", size_t(mark)), question = FindCall("needsave", size_t(mark));
    ASSERT_GE(run, 0);
    EXPECT_GT(question, run);
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to save the changes?"});
    SetFileDialogHook(nullptr);
}

TEST_F(ProgramTest, ImageViewsCountTheirLocksAndOutliveNewThumbnails) {
    TempDir folder;
    const std::string picture = folder.Path("quarters.png");
    WriteQuarters(picture);
    ASSERT_NO_FATAL_FAILURE(Start({picture}));
    ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
    RpcConnectionDirect* front = app->GetConnection();

    // Two locks of one image lock its segment once; it stays locked until the last unlock.
    KelImage* first = app->LockImage(IMAGE_COMPOSITED, 0, 0);
    KelImage* again = app->LockImage(IMAGE_COMPOSITED, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->width, 240u);
    EXPECT_EQ(first->height, 180u);
    EXPECT_EQ(app->GetImageLockCount(IMAGE_COMPOSITED), 2);
    EXPECT_TRUE(front->IsDataSegmentLocked("composited"));
    app->UnlockImage(IMAGE_COMPOSITED);
    EXPECT_TRUE(front->IsDataSegmentLocked("composited"));
    app->UnlockImage(IMAGE_COMPOSITED);
    EXPECT_FALSE(front->IsDataSegmentLocked("composited"));
    EXPECT_EQ(app->GetImageLockCount(IMAGE_COMPOSITED), 0);

    // A preview held at one size while another size is asked for: the engine makes new previews and
    // says so first; the held view is let go, and its late unlock does no harm.
    KelImage* held = app->LockImage(IMAGE_SCALED_FILTERED, 100, 80);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(app->GetImageLockCount(IMAGE_SCALED_FILTERED), 1);
    KelImage* other = app->LockImage(IMAGE_SCALED, 60, 40);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->width, 53u); // 240 x 180 fitted into 60 x 40
    EXPECT_EQ(other->height, 40u);
    EXPECT_EQ(app->GetImageLockCount(IMAGE_SCALED_FILTERED), 0);
    EXPECT_FALSE(front->IsDataSegmentMapped("scaled_filtered"));
    app->UnlockImage(IMAGE_SCALED_FILTERED);
    app->UnlockImage(IMAGE_SCALED);
    KelImage* fresh = app->LockImage(IMAGE_SCALED_FILTERED, 60, 40);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->width, 53u);
    EXPECT_TRUE(front->IsDataSegmentLocked("scaled_filtered"));
    app->UnlockImage(IMAGE_SCALED_FILTERED);
    EXPECT_FALSE(front->IsDataSegmentLocked("scaled_filtered"));
}

TEST_F(ProgramTest, WithoutAFileOpensTheExampleAndTakesTheFolderBrushes) {
    TempDir resources;
    std::filesystem::create_directories(resources.Path("Examples"));
    std::filesystem::create_directories(resources.Path("brushes"));
    std::filesystem::copy_file(MIRELLE_SOURCE_RESOURCES "/Examples/Coast.jpg",
                               resources.Path("Examples/Coast.jpg"));
    // An example named after a filter opens with that filter.
    std::filesystem::copy_file(MIRELLE_SOURCE_RESOURCES "/Examples/Coast.jpg",
                               resources.Path("Examples/Watercolor.jpg"));
    WriteQuarters(resources.Path("brushes/one.png"));
    WriteQuarters(resources.Path("brushes/two.png"));
    setenv("MIRELLE_RESOURCES", resources.Root().c_str(), 1);

    ASSERT_NO_FATAL_FAILURE(Start({}));
    ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
    EXPECT_EQ(app->Document()->GetName(), resources.Path("Examples/Coast.jpg"));
    WindowTest::Settle(300);
    WindowTest::SaveScreenshot(WindowTest::Grab(app->GetMainFrame()), "mirelle_example");
    EXPECT_EQ(app->GetBrushCount(), 7);
    EXPECT_EQ(CountCalls("addbrush"), 2);
    ASSERT_EQ(app->GetExamples().size(), 2u);
    EXPECT_TRUE(boxes.empty());

    RpcFunction info("getfilterinfo", app->GetConnection());
    auto filterNamed = [&](const char* name) {
        for (int nr = 0; nr < app->GetFilterCount(); ++nr) {
            info.SetInt("nr", nr);
            info.Call();
            if (std::string(info.GetResultString("englishname")) == name) return nr;
        }
        return -1;
    };
    const int watercolor = filterNamed("Watercolor");
    ASSERT_GT(watercolor, 0) << "no Watercolor filter";
    app->PostEvent("examples", 1);
    ASSERT_TRUE(
        RunUntil([&] { return app->GetCurrentFilter() == watercolor && app->IsPaintingAllowed(); }, 30000));
    EXPECT_EQ(app->Document()->GetName(), resources.Path("Examples/Watercolor.jpg"));
    // The run is over: no "please wait" is left on the canvas.
    EXPECT_FALSE(app->GetMainFrame()->GetCanvasArea()->GetCanvas()->HintShown());
    // An index beyond the list does nothing.
    const int opens = CountCalls("opendocument");
    app->PostEvent("examples", 2);
    WindowTest::Settle(200);
    EXPECT_EQ(CountCalls("opendocument"), opens);
    WindowTest::SaveScreenshot(WindowTest::Grab(app->GetMainFrame()), "mirelle_watercolor_example");

    // Choosing the current filter again runs nothing.
    int mark = int(SpiedCalls().size());
    app->PostEvent("filterchoice", watercolor);
    WindowTest::Settle(200);
    EXPECT_EQ(int(SpiedCalls().size()), mark);

    // Another filter on the "Presets" page: its parameters and presets, then the first preset's
    // blend mode, one small run per preset for the thumbnails, then the full run.
    const int sketch = filterNamed("Sketch");
    ASSERT_GT(sketch, 0) << "no Sketch filter";
    info.SetInt("nr", sketch);
    info.Call();
    const int presets = info.GetResultInt("presets");
    ASSERT_GT(presets, 0);
    mark = int(SpiedCalls().size());
    app->PostEvent("filterchoice", sketch);
    ASSERT_TRUE(
        RunUntil([&] { return app->GetCurrentFilter() == sketch && app->IsPaintingAllowed(); }, 30000));
    std::vector<std::string> expected = {"queryfilter", "getfilterinfo", "consolidate",
                                         "queryfilter", "setblendmode",  "getimageinfo"};
    for (int i = 0; i < presets; ++i)
        expected.insert(expected.end(), {"queryfilter", "setblendmode", "selectfilter", "(run over)"});
    expected.insert(expected.end(), {"setblendmode", "queryfilter", "selectfilter", "(run over)"});
    const std::vector<std::string> flow = CallsFrom(size_t(mark));
    ASSERT_GE(flow.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(flow.begin(), flow.begin() + int(expected.size())), expected);
    unsetenv("MIRELLE_RESOURCES");
}

TEST_F(ProgramTest, AMissingFileOpensNothingAndSaysNothing) {
    TempDir folder;
    ASSERT_NO_FATAL_FAILURE(Start({folder.Path("absent.jpg")}));
    WindowTest::Settle(800);
    ASSERT_NE(app->GetMainFrame(), nullptr);
    EXPECT_EQ(app->Document(), nullptr);
    EXPECT_EQ(CountCalls("opendocument"), 0);
    EXPECT_TRUE(boxes.empty());
}

TEST(ProgramUsageTest, DashHPrintsTheUsageAndEndsWell) {
    FILE* out = popen(MIRELLE_PROGRAM " -h 2>&1", "r");
    ASSERT_NE(out, nullptr);
    std::string text;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    const int status = pclose(out);
    EXPECT_EQ(status, 0) << text;
    EXPECT_NE(text.find("Display usage info"), std::string::npos) << text;
    EXPECT_NE(text.find("File to open"), std::string::npos) << text;
    EXPECT_NE(text.find("-h, --help"), std::string::npos) << text;
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    wxSetAssertHandler(FailOnWxAssert);
    return RUN_ALL_TESTS();
}
