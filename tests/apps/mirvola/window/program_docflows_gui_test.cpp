// The document flows of the whole program, started in-process as a person starts it: brush, opacity
// and blend settings from the side panel, painting with the mouse, undo and redo from the Edit menu,
// clearing the canvas, saving with the save options, and the Help menu's commands. The toolkit starts
// once in a process, so each test is run by a test entry of its own (see CMakeLists.txt).
#include "../../../support/tempdir.h"
#include "../shell/localhttpserver.h"
#include "image/kelimage.h"
#include "image/kelrle.h"
#include "image/pixelformats.h"
#include "imagecodec/codecregistry.h"
#include "modaldriver.h"
#include "programfixture.h"
#include "shell/deployment.h"
#include "shell/kelwxupdate.h"
#include "shell/producttable.h"
#include "shell/saveoptions.h"
#include "wholewindowgrab.h"
#include "window/aboutbox.h"
#include "window/editrange.h"
#include "window/imagecanvas.h"
#include "window/imagefiledialogs.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"
#include "window/windowids.h"

#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// 240 x 180 in four colours, one a quarter.
const wxColour kQuarters[4] = {{220, 40, 40}, {40, 200, 60}, {40, 60, 220}, {230, 220, 40}};

// The handler is added only when there is none yet, as the toolkit's start may have added its own;
// wxImage then owns it. A failed assertion leaves just this helper, so the caller goes on.
void WritePicture(const std::string& path, const wxImage& image) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
}

void WriteQuarters(const std::string& path) {
    wxImage image(240, 180);
    // The remainder by 2 is the column and the quotient the row: quarter 2 starts at (0, 90), the
    // bottom left, and quarter 3 at (120, 90).
    for (int q = 0; q < 4; ++q) {
        const wxColour& c = kQuarters[q];
        image.SetRGB(wxRect((q % 2) * 120, (q / 2) * 90, 120, 90), c.Red(), c.Green(), c.Blue());
    }
    WritePicture(path, image);
}

// Every channel must lie within the tolerance by itself, so a large difference in one is not
// evened out by the others. Alpha is not looked at.
bool Near(const wxColour& a, const wxColour& b, int tolerance = 8) {
    return std::abs(a.Red() - b.Red()) <= tolerance && std::abs(a.Green() - b.Green()) <= tolerance &&
           std::abs(a.Blue() - b.Blue()) <= tolerance;
}

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

// A choice set as a person sets it: the entry, then the control's own notification.
void Choose(wxChoice* choice, int entry) {
    // SetSelection sends no event of its own, so without the one built below the program would not
    // hear of the new entry.
    choice->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetInt(entry);
    event.SetEventObject(choice);
    choice->GetEventHandler()->ProcessEvent(event);
}

// The outline's values, rows from the top, from its run-length rows.
std::vector<std::vector<u32>> Expand(const KelRleOutline& outline) {
    std::vector<std::vector<u32>> values;
    for (u32 y = 0; y < outline.height; ++y) {
        std::vector<u32> row;
        // A row is a list of pairs, count then value, closed by a count of 0: the runs 1,0 1,3 1,2
        // 1,6 1,0 and a final 0 become the values 0 3 2 6 0.
        for (const u32* run = outline.rows[y]; run[0] != 0; run += 2) row.insert(row.end(), run[0], run[1]);
        values.push_back(row);
    }
    return values;
}

// Distance from p to the segment a-b.
double DistanceToSegment(wxPoint p, wxPoint a, wxPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    // t is where p falls along the segment, held to 0..1 so that past an end the distance is taken
    // to that end. From (0, 0) to (200, 0), the point (210, 0) gives 1.05, held to 1, and so a
    // distance of 10. The ends must differ, or this divides zero by zero.
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Keeps the text of each log message while it is the active target, so that a test can wait for
// one and compare it. The level and the record's other details are dropped. A test that installs
// it keeps the former target and puts that back before deleting the recorder.
class LogRecorder : public wxLog {
public:
    std::vector<std::string> texts;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override {
        texts.push_back(message.utf8_string());
    }
};

// Searches depth first, a child before its own children. Type and name must both match; a child
// with the right name but another type is passed over, though its children are still searched.
// Null when nothing fits.
template <typename T> T* FindChild(wxWindow* window, const wxString& name) {
    for (wxWindow* child : window->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && child->GetName() == name) return typed;
        if (T* deeper = FindChild<T>(child, name)) return deeper;
    }
    return nullptr;
}

// Adds to the program fixture a temporary folder for the test's pictures and a start that has the
// four-colour picture open. Tests that need settings, a missing file or a first start call Start
// themselves, and then canvas stays null.
class DocFlowsTest : public ProgramFixture {
protected:
    // An assertion that fails here leaves only this method, which is why the tests wrap the call
    // in ASSERT_NO_FATAL_FAILURE. The canvas is fetched once the document is shown, and the
    // settling lets the drawing finish before a test grabs or counts anything.
    void StartWithPicture() {
        picture = folder.Path("quarters.png");
        WriteQuarters(picture);
        ASSERT_NO_FATAL_FAILURE(Start({picture}));
        ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
        canvas = frame->GetCanvasArea()->GetCanvas();
        WindowTest::Settle(300);
    }
    // The pointer rests outside the window, so the brush outline is not in the grabs.
    void PointerAway() {
        input->MouseMove(5, 5);
        WindowTest::Settle(100);
    }

    TempDir folder;
    // The path of the document the test starts with, kept so that a later step can check that it
    // is still the open one.
    std::string picture;
    ImageCanvas* canvas = nullptr;
};

TEST_F(DocFlowsTest, BrushSizeAndTypeReachTheEngineOnceAndTheOutlineFollowsThem) {
    // One brush of the folder: a full 3 x 3 square, which becomes brush type 5.
    TempDir resources;
    // The folder has to be complete before the start, and the variable set by then, for its brush
    // to be counted.
    std::filesystem::create_directories(resources.Path("brushes"));
    wxImage dot(3, 3);
    dot.SetRGB(wxRect(0, 0, 3, 3), 0, 0, 0);
    WritePicture(resources.Path("brushes/dot.png"), dot);
    setenv("MIRELLE_RESOURCES", resources.Root().c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    unsetenv("MIRELLE_RESOURCES");
    // Five brushes besides the one from the folder, which comes last: the types run from 0 to 5.
    EXPECT_EQ(app->GetBrushCount(), 6);

    // The entry shows the size as a person writes it.
    omEditRange* entry = frame->GetBrushSizeEntry();
    EXPECT_EQ(entry->GetEdit()->GetValue(), "120");
    size_t mark = SpiedCalls().size();
    app->PostEvent("brushsize", 24);
    WindowTest::Settle(150);
    EXPECT_EQ(entry->GetEdit()->GetValue(), "24");
    EXPECT_EQ(frame->GetBrushSizeSlider()->GetValue(), 24);
    // The engine's size is one more than the control's: 24 gives 25 here, 2 gives 3 further down,
    // and 8 gives 9.
    EXPECT_EQ(Engine::Instance->brushSize, 25);
    // The same size again is not sent, but the controls show it anew.
    frame->GetBrushSizeSlider()->SetValue(300);
    // The slider was put to 300 without an event, so only this repeated event can bring it back to
    // 24. The count below covers both events since the mark and still has to be 1.
    app->PostEvent("brushsize", 24);
    WindowTest::Settle(150);
    EXPECT_EQ(frame->GetBrushSizeSlider()->GetValue(), 24);
    EXPECT_EQ(CountCalls("setbrushsize", mark), 1);

    app->PostEvent("selectbrush", 5);
    app->PostEvent("brushsize", 2);
    WindowTest::Settle(150);
    EXPECT_EQ(Engine::Instance->brushType, 5);
    EXPECT_EQ(Engine::Instance->brushSize, 3);
    KelRleOutline* outline = app->GetBrushOutline();
    ASSERT_NE(outline, nullptr);
    // The engine's 3 pixels and an empty one on either side make 5.
    ASSERT_EQ(outline->width, 5u);
    ASSERT_EQ(outline->height, 5u);
    // One empty pixel round the brush; each brush pixel on its border carries the bits of its open
    // sides (1 left, 2 top, 4 right, 8 bottom), the middle one none.
    const std::vector<std::vector<u32>> expected = {
        {0, 0, 0, 0, 0}, {0, 3, 2, 6, 0}, {0, 1, 0, 4, 0}, {0, 9, 8, 12, 0}, {0, 0, 0, 0, 0}};
    // The corners add up two sides: top left 1 + 2 = 3, top right 2 + 4 = 6, bottom left 1 + 8 =
    // 9, bottom right 4 + 8 = 12.
    EXPECT_EQ(Expand(*outline), expected);
    int w = 0, h = 0, stride = 0;
    const u8* brush = app->GetBrushImage(&w, &h, &stride);
    ASSERT_NE(brush, nullptr);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 3);
    // One byte per pixel, with rows stride bytes apart, so the index must use stride and not the
    // width. At least 250 of 255 means a full square without soft edges.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_GE(brush[y * stride + x], 250) << x << "," << y;

    // The cached outline is answered until the brush changes; the same type is not sent again.
    const int fetched = CountCalls("getbrush");
    // The mark is moved so that the earlier change to type 5 is not counted; fetched, in contrast,
    // counts from the start of the recording and is compared with another full count.
    mark = SpiedCalls().size();
    EXPECT_EQ(app->GetBrushOutline(), outline);
    app->PostEvent("selectbrush", 5);
    WindowTest::Settle(100);
    EXPECT_EQ(CountCalls("setbrushtype", mark), 0);
    // The same pointer together with an unchanged getbrush count shows that the outline was
    // neither fetched nor built again.
    EXPECT_EQ(app->GetBrushOutline(), outline);
    EXPECT_EQ(CountCalls("getbrush"), fetched);
    app->PostEvent("brushsize", 8);
    WindowTest::Settle(100);
    ASSERT_NE(app->GetBrushOutline(), nullptr);
    // 8 in the control is 9 pixels in the engine, and the empty border makes 11. The getbrush
    // count must have grown by now, as the old outline no longer fits.
    EXPECT_EQ(app->GetBrushOutline()->width, 11u);
    EXPECT_GT(CountCalls("getbrush"), fetched);
}

TEST_F(DocFlowsTest, OpacityAndBlendModeFromTheirChoices) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    wxChoice* opacity = frame->GetOpacityChoice();
    wxChoice* blend = frame->GetBlendModeChoice();
    ASSERT_GT(opacity->GetCount(), 5u);
    ASSERT_GT(blend->GetCount(), 3u);

    // "50%": the engine takes it and the thumbnails are made anew with it.
    size_t mark = SpiedCalls().size();
    Choose(opacity, 5);
    // Both conditions are needed: painting is still allowed just after the choice, before the
    // rerun has begun, so that alone would end the wait too early.
    ASSERT_TRUE(RunUntil([&] { return app->IsPaintingAllowed() && CountCalls("selectfilter", mark) > 0; }));
    // The position is counted from the start of the whole recording, not from the mark, because
    // FindCall takes and gives such positions. When nothing is found it equals the size, which the
    // assertion below catches.
    const int sent =
        int(std::find(SpiedCalls().begin() + long(mark), SpiedCalls().end(), SpiedCall{"setopacity", 50}) -
            SpiedCalls().begin());
    ASSERT_LT(sent, int(SpiedCalls().size())) << "no setopacity 50";
    EXPECT_EQ(Engine::Instance->opacity, 50);
    EXPECT_EQ(opacity->GetSelection(), 5);
    // The order matters: the opacity first, then the query for the filters, then the selection.
    // Thumbnails asked for before setopacity would still show the old value.
    const int query = FindCall("queryfilter", size_t(sent));
    ASSERT_GT(query, sent);
    EXPECT_GT(FindCall("selectfilter", size_t(query)), query);

    // A blend mode chosen with paint on the picture bakes that paint in first, then takes the row.
    app->PostEvent("stroke", 0, false, new StrokeData(20, 45, 220, 45, false, true, 255, 255));
    // The stroke runs along row 45, through the middle of both top quarters, so there is paint to
    // bake in when the blend mode changes.
    WindowTest::Settle(200);
    mark = SpiedCalls().size();
    Choose(blend, 3);
    ASSERT_TRUE(RunUntil([&] { return app->IsPaintingAllowed() && CountCalls("selectfilter", mark) > 0; }));
    // Consolidating has to come before the new row is set; the other way round, the existing paint
    // would be baked in with the new mode.
    const int consolidate = FindCall("consolidate", mark);
    ASSERT_GE(consolidate, 0);
    const auto row =
        std::find(SpiedCalls().begin() + long(mark), SpiedCalls().end(), SpiedCall{"setblendmode", 3});
    ASSERT_NE(row, SpiedCalls().end()) << "no setblendmode 3";
    EXPECT_LT(consolidate, int(row - SpiedCalls().begin()));
    EXPECT_EQ(Engine::Instance->blendIndex, 3);
    EXPECT_EQ(blend->GetSelection(), 3);
}

TEST_F(DocFlowsTest, WithoutADocumentTheEditingCommandsReachNothing) {
    // The file does not exist, so the program runs with its window but without a document, which
    // the assertion below makes sure of before any command is sent.
    ASSERT_NO_FATAL_FAILURE(Start({folder.Path("absent.jpg")}));
    WindowTest::Settle(800);
    ASSERT_EQ(app->Document(), nullptr);
    int dialogs = 0;
    // Stands in for the file dialog and answers as if it were cancelled. The count tells whether
    // saving got as far as asking for a name.
    SetFileDialogHook([&](const FileDialogRequest&) -> std::optional<wxString> {
        ++dialogs;
        return std::nullopt;
    });
    const size_t mark = SpiedCalls().size();
    app->PostEvent("blendmodechoice", 2);
    app->PostEvent("stroke", 0, false, new StrokeData(1, 1, 20, 20, false, true, 255, 255));
    app->PostEvent("undo");
    app->PostEvent("redo");
    app->PostEvent("saveas");
    app->PostEvent("fillall");
    app->PostEvent("clearcanvas");
    WindowTest::Settle(300);
    SetFileDialogHook(nullptr);
    EXPECT_EQ(dialogs, 0) << "nothing to save";
    EXPECT_EQ(CountCalls("savedocument", mark), 0);
    EXPECT_EQ(CountCalls("consolidate", mark), 0);
    // The blend mode itself is still passed on, once, as it does not depend on a document; what
    // falls away is the consolidating before it.
    EXPECT_EQ(std::count(SpiedCalls().begin() + long(mark), SpiedCalls().end(), SpiedCall{"setblendmode", 2}),
              1);
    for (const char* name : {"stroke", "undo", "redo"}) EXPECT_EQ(CountCalls(name, mark), 0) << name;
    // No lock may be left behind by the commands above, and asking for the composited image gives
    // null instead of a picture.
    EXPECT_EQ(app->GetImageLockCount(IMAGE_COMPOSITED), 0);
    EXPECT_EQ(app->LockImage(IMAGE_COMPOSITED, 0, 0), nullptr);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DocFlowsTest, ADragPaintsUnderItAndTheEditMenuUndoesAndRedoesIt) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    wxMenuBar* bar = frame->GetMenuBar();
    wxToolBar* tools = frame->GetToolBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(tools, nullptr) << "the program shows its toolbar unless the settings say not to";
    // Undo and redo as one value, so that a single comparison checks both. The menu and the
    // toolbar are read separately, since each keeps its own enabled state and one could lag behind
    // the other.
    struct Commands {
        bool undo, redo;
        bool operator==(const Commands&) const = default;
    };
    auto menu = [&] { return Commands{bar->IsEnabled(Id("undo")), bar->IsEnabled(Id("redo"))}; };
    auto tool = [&] {
        return Commands{tools->GetToolEnabled(Id("undo")), tools->GetToolEnabled(Id("redo"))};
    };
    EXPECT_EQ(menu(), (Commands{false, false}));
    EXPECT_EQ(tool(), (Commands{false, false}));
    // The status bar sits at the bottom, under the canvas area.
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->IsShown());
    EXPECT_GT(status->GetSize().y, 10);
    EXPECT_GE(status->GetScreenRect().GetTop(), frame->GetCanvasArea()->GetScreenRect().GetBottom());

    app->PostEvent("brushsize", 24);
    // The "Paint here." hint goes with the first press; it goes first, so that only paint differs.
    ASSERT_TRUE(canvas->HintShown());
    canvas->ClearHintText();
    PointerAway();
    // Grabbed with the pointer away and the hint gone; either one would show up as a difference
    // that is not paint.
    const wxImage before = WindowTest::Grab(canvas);
    const int cx = before.GetWidth() / 2, cy = before.GetHeight() / 2;
    // Across the top quarters, 45 pixels above the picture's middle.
    const wxPoint from(cx - 100, cy - 45), to(cx + 100, cy - 45);
    Drag(canvas, from, to);
    PointerAway();
    const wxImage painted = WindowTest::Grab(canvas);
    WindowTest::SaveScreenshot(GrabWholeWindow(frame), "mirelle_drag_painted");

    // The brush is 25 pixels across: nothing changed further than its half (and a pixel of soft edge)
    // from the line, and the line itself shows the picture.
    int changedNear = 0, changedFar = 0;
    // Each pixel that differs between the two grabs is sorted by its distance from the dragged
    // line. Half of 25 is 12.5, and a pixel of soft edge makes 13.5, so 14 is the limit.
    for (int y = 0; y < before.GetHeight(); ++y)
        for (int x = 0; x < before.GetWidth(); ++x) {
            const bool changed =
                !Near(WindowTest::PixelAt(before, x, y), WindowTest::PixelAt(painted, x, y), 3);
            if (!changed) continue;
            if (DistanceToSegment({x, y}, from, to) <= 14)
                ++changedNear;
            else
                ++changedFar;
        }
    EXPECT_EQ(changedFar, 0);
    // The line is 200 long and the brush 25 wide, some 5000 pixels; at least about half of them
    // must have changed, which a thin or broken line would not reach.
    EXPECT_GT(changedNear, 200 * 12);
    // The picture is centred on the canvas, so 60 left of and 45 above the centre is the middle of
    // the top left quarter, and 60 to the right the middle of the top right one.
    EXPECT_TRUE(Near(WindowTest::PixelAt(painted, cx - 60, cy - 45), kQuarters[0]));
    EXPECT_TRUE(Near(WindowTest::PixelAt(painted, cx + 60, cy - 45), kQuarters[1]));
    // The enabled states are waited for, as they may follow the paint a little later; the toolbar
    // must agree as soon as the menu does.
    ASSERT_TRUE(RunUntil([&] { return menu() == Commands{true, false}; }, 2000));
    EXPECT_EQ(tool(), (Commands{true, false}));

    // Compares whole grabs and stops at the first pixel that differs by more than 3 in a channel.
    // It walks the size of a, so both must come from the same canvas at the same size.
    auto same = [](const wxImage& a, const wxImage& b) {
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                if (!Near(WindowTest::PixelAt(a, x, y), WindowTest::PixelAt(b, x, y), 3)) return false;
        return true;
    };
    ChooseMenu(Id("undo"));
    WindowTest::Settle(300);
    // The whole canvas is compared, not just the line, so an undo that leaves a trace or disturbs
    // another place fails as well.
    EXPECT_TRUE(same(WindowTest::Grab(canvas), before));
    EXPECT_EQ(menu(), (Commands{false, true}));
    EXPECT_EQ(tool(), (Commands{false, true}));
    ChooseMenu(Id("redo"));
    WindowTest::Settle(300);
    EXPECT_TRUE(same(WindowTest::Grab(canvas), painted));
    EXPECT_EQ(menu(), (Commands{true, false}));
    EXPECT_EQ(tool(), (Commands{true, false}));
}

TEST_F(DocFlowsTest, AnOpenDropsTheStrokesQueuedWhileItRan) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    const std::string second = folder.Path("second.png");
    // The same picture under another name: only the document's name tells when the second file has
    // taken over.
    WriteQuarters(second);
    const size_t mark = SpiedCalls().size();
    // A drag goes on while the engine opens the file: its strokes wait in the queue.
    BeforeNextCall() = {"opendocument", [&] {
                            // Runs right before the engine call, while the open is being handled.
                            // Only the first of the three strokes is flagged as the beginning of a
                            // drag. The count afterwards proves that they are waiting and were not
                            // handled at once.
                            for (int i = 0; i < 3; ++i)
                                app->PostEvent("stroke", 0, false,
                                               new StrokeData(20 + i, 45, 220, 45, false, i == 0, 255, 255));
                            ASSERT_GE(app->Queue().Count(), 3);
                        }};
    app->OpenFile(wxString::FromUTF8(second), false);
    // The name alone could change before the new picture is on the canvas, and DocumentShown alone
    // might still be answered for the old one.
    ASSERT_TRUE(RunUntil([&] { return app->Document()->GetName() == second && DocumentShown(); }));
    WindowTest::Settle(200);
    EXPECT_EQ(CountCalls("opendocument", mark), 1);
    EXPECT_EQ(CountCalls("stroke", mark), 0);
    // A second proof beside the count: a stroke that had slipped through would have changed the
    // new document.
    RpcFunction needSave("needsave", app->GetConnection());
    needSave.Call();
    EXPECT_FALSE(needSave.GetReturnBool());
}

TEST_F(DocFlowsTest, AFailedOpenKeepsTheDocumentAndTheFilterAndClearsTheStatus) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    RpcFunction info("getfilterinfo", app->GetConnection());
    int sketch = -1;
    // Asks the engine for one filter after another and stops at the first match, as sketch is then
    // no longer negative. The info object is used again; only its number changes between calls.
    for (int nr = 0; nr < app->GetFilterCount() && sketch < 0; ++nr) {
        info.SetInt("nr", nr);
        info.Call();
        if (std::string(info.GetResultString("englishname")) == "Sketch") sketch = nr;
    }
    // Number 0 is refused too: with it, an open that fell back to the first filter could not be
    // told from one that kept the filter.
    ASSERT_GT(sketch, 0) << "no Sketch filter";
    app->PostEvent("filterchoice", sketch);
    ASSERT_TRUE(
        RunUntil([&] { return app->GetCurrentFilter() == sketch && app->IsPaintingAllowed(); }, 30000));

    // A recent file that is gone: said so, and nothing else changes, not even the filter.
    const std::string absent = folder.Path("absent.png");
    size_t mark = SpiedCalls().size();
    app->OpenFile(wxString::FromUTF8(absent), false);
    WindowTest::Settle(200);
    // The comparison is with the whole list, so a second message would fail it as well.
    EXPECT_EQ(boxes, std::vector<std::string>{"Could not find file '" + absent + "'."});
    EXPECT_EQ(app->GetCurrentFilter(), sketch);
    EXPECT_EQ(CountCalls("selectfilter", mark), 0);
    EXPECT_EQ(CountCalls("opendocument", mark), 0);

    // A file that is no picture: said so; the document stays, and the status bar is left clear.
    const std::string broken = folder.Path("broken.png");
    std::FILE* junk = std::fopen(broken.c_str(), "wb");
    ASSERT_NE(junk, nullptr);
    std::fputs("no picture in here", junk);
    std::fclose(junk);
    boxes.clear();
    mark = SpiedCalls().size();
    app->OpenFile(wxString::FromUTF8(broken), false);
    WindowTest::Settle(200);
    // The engine says why first; the front end's own message ends it.
    ASSERT_FALSE(boxes.empty());
    // Only the last message is compared, because the engine's own come before it and their wording
    // is not checked here.
    EXPECT_EQ(boxes.back(), "Could not open file '" + broken + "'.");
    // Unlike the missing file, this one exists and does reach the engine, once. The refusal comes
    // from there, after the status bar and the gauge may already have been in use.
    EXPECT_EQ(CountCalls("opendocument", mark), 1);
    EXPECT_EQ(app->Document()->GetName(), picture);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), wxString());
    EXPECT_FALSE(frame->IsProgressGaugeShown());
}

TEST_F(DocFlowsTest, TheToolbarFollowsItsSettingAndTheViewMenu) {
    // Opens the settings anew on each call, so it reads what has been stored and not a value kept
    // in memory. A missing entry gives an empty text, which differs from the "0" of a hidden
    // toolbar.
    auto stored = [] {
        std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()};
        wxString text;
        return config && config->Read(SettingsKey::ViewToolbar, &text) ? std::string(text.utf8_str()) : "";
    };
    picture = folder.Path("quarters.png");
    WriteQuarters(picture);
    // Hidden the last time.
    ASSERT_NO_FATAL_FAILURE(Start({picture}, true, [] {
        // Written during the start, so that the window is built with the toolbar already switched
        // off. The config writes its changes out when it is destroyed at the end of the callback.
        std::unique_ptr<wxFileConfig> config{omApp::CreateProductConfig()};
        ASSERT_TRUE(config);
        config->Write(SettingsKey::ViewToolbar, 0L);
    }));
    ASSERT_TRUE(RunUntil([&] { return DocumentShown(); }));
    frame = app->GetMainFrame();
    EXPECT_EQ(frame->GetToolBar(), nullptr);
    wxMenu* view = frame->GetMenuBar()->GetMenu(size_t(frame->GetMenuBar()->FindMenu("View")));
    ASSERT_NE(view, nullptr);
    // The inner call finds the item's id from its label, the outer one the item from that id.
    wxMenuItem* item = view->FindItem(view->FindItem("Toolbar"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->IsChecked());

    struct Step {
        bool checked;
        bool toolbar;
        std::string stored;
    };
    // On comes first, since the program started with the toolbar hidden; then off takes it away
    // again. Shown is stored as "-3", not as 1.
    for (const Step& step : {Step{true, true, "-3"}, Step{false, false, "0"}}) {
        SCOPED_TRACE(step.checked ? "checked" : "unchecked");
        // Check changes the mark without sending an event, so the menu event is built by hand. Its
        // integer carries the new state, as it would after a real click.
        item->Check(step.checked);
        wxCommandEvent choice(wxEVT_MENU, item->GetId());
        choice.SetInt(step.checked ? 1 : 0);
        choice.SetEventObject(view);
        frame->GetEventHandler()->ProcessEvent(choice);
        WindowTest::Settle(200);
        EXPECT_EQ(frame->GetToolBar() != nullptr, step.toolbar);
        EXPECT_EQ(stored(), step.stored);
        if (step.toolbar) {
            ASSERT_NE(frame->GetToolBar(), nullptr);
            EXPECT_EQ(frame->GetToolBar()->GetToolBitmapSize().y, 64);
            // The taller toolbar makes the window taller instead of hiding the side panel's end.
            const wxPanel* panel = frame->GetSidePanel();
            EXPECT_GE(panel->GetSize().y, panel->GetEffectiveMinSize().y);
            WindowTest::SaveScreenshot(GrabWholeWindow(frame), "mirelle_large_toolbar");
        }
    }
}

TEST_F(DocFlowsTest, ClearingTheCanvasRerunsThePresetAndResetNeedSaveSkipsTheQuestion) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    PointerAway();
    // The picture's centre is the canvas's centre, so (cx - 60, cy - 45) is the middle of the top
    // left quarter, which the stroke crosses.
    const int cx = canvas->GetClientSize().x / 2, cy = canvas->GetClientSize().y / 2;
    app->PostEvent("stroke", 0, false, new StrokeData(20, 45, 220, 45, false, true, 255, 255));
    WindowTest::Settle(300);
    // Red here first, so that the white found at the same place after clearing is known to come
    // from the clearing.
    ASSERT_TRUE(Near(WindowTest::PixelAt(WindowTest::Grab(canvas), cx - 60, cy - 45), kQuarters[0]));

    wxChoice* source = frame->GetFilterSourceChoice();
    ASSERT_GT(source->GetCount(), 1u);
    source->SetSelection(1);
    // Starts as true, so the check below fails both when painting is allowed during the run and
    // when no run takes place at all.
    bool allowedDuringRun = true;
    BeforeNextRun([&] { allowedDuringRun = app->IsPaintingAllowed(); });
    const size_t mark = SpiedCalls().size();
    ChooseMenu(Id("clearcanvas"));
    // The selection was changed without an event, so the filter run awaited here comes from the
    // clearing. Only after it are the order of calls and the source's return to entry 0 checked.
    ASSERT_TRUE(RunUntil([&] { return CountCalls("selectfilter", mark) > 0 && app->IsPaintingAllowed(); }));
    const int cleared = FindCall("clearcanvas", mark);
    ASSERT_GE(cleared, 0);
    EXPECT_GT(FindCall("selectfilter", mark), cleared);
    EXPECT_FALSE(allowedDuringRun) << "painting stays off until the rerun is over";
    EXPECT_EQ(source->GetSelection(), 0);
    WindowTest::Settle(200);
    EXPECT_TRUE(Near(WindowTest::PixelAt(WindowTest::Grab(canvas), cx - 60, cy - 45), *wxWHITE));

    // Changed, then told it needs no saving: closing asks nothing.
    app->PostEvent("fillall");
    WindowTest::Settle(200);
    RpcFunction needSave("needsave", app->GetConnection());
    needSave.Call();
    // Filling must first have made the document need saving; without that, the false further down
    // would prove nothing.
    ASSERT_TRUE(needSave.GetReturnBool());
    app->PostEvent("resetneedsave");
    WindowTest::Settle(100);
    needSave.Call();
    EXPECT_FALSE(needSave.GetReturnBool());
    frame->Close();
    // A question about saving would have been recorded in boxes; the window has to go away without
    // one.
    ASSERT_TRUE(RunUntil([&] { return app->GetMainFrame() == nullptr; }));
    EXPECT_TRUE(boxes.empty());
}

// A file that cannot be read gives an image that is not Ok, so the caller has to check that before
// using it.
wxImage ReadBack(const std::string& path) {
    wxImage image;
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
    image.LoadFile(wxString::FromUTF8(path));
    return image;
}

TEST_F(DocFlowsTest, SavingAsJpegTakesTheQualityOfTheSaveOptions) {
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    // A picture with detail, so that the quality shows in the file's size.
    wxImage noise(240, 180);
    // The fixed seed makes the same noise in every run, so the file sizes stay comparable. The
    // product wraps round as unsigned arithmetic does; red, green and blue each take one byte from
    // the lower 24 bits.
    unsigned seed = 7;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.SetRGB(x, y, (seed >> 16) & 255, (seed >> 8) & 255, seed & 255);
        }
    const std::string detailed = folder.Path("noise.png");
    WritePicture(detailed, noise);
    app->OpenFile(wxString::FromUTF8(detailed), false);
    ASSERT_TRUE(RunUntil([&] { return app->Document()->GetName() == detailed && DocumentShown(); }));
    // The picture shows only where it is painted, so everything is filled to bring the noise into
    // the saved image.
    app->PostEvent("fillall");
    WindowTest::Settle(200);
    // With 0 the options dialog is not skipped; the cases below rely on it coming up and check
    // that it did.
    SaveOptionsHidden = 0;

    std::string target;
    // Takes the place of the file dialog: picks the JPEG entry, when the request has a place for
    // it, and answers with the path of the current case. target is captured by reference, so each
    // case must set it before it posts saveas.
    SetFileDialogHook([&](const FileDialogRequest& request) -> std::optional<wxString> {
        if (!(request.style & wxFD_SAVE)) return std::nullopt;
        if (request.chosenFilterIndex) *request.chosenFilterIndex = GetSaveFormatIndex("jpg");
        return wxString::FromUTF8(target);
    });
    struct Case {
        const char* name;
        int quality; // -1: the options are cancelled
    };
    const Case cases[] = {{"cancelled", -1}, {"low", 5}, {"high", 95}};
    std::vector<std::uintmax_t> sizes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        target = folder.Path(std::string(c.name) + ".jpg");
        bool shown = false;
        // Has to be in place before saveas is posted, since the dialog runs its own loop and
        // nothing after it would get a turn until it is closed.
        ModalDriver options([&](wxDialog* dialog) {
            shown = true;
            wxSlider* slider = FindChild<wxSlider>(dialog, "slider");
            ASSERT_NE(slider, nullptr);
            WindowTest::Settle(100);
            if (c.quality < 0) {
                dialog->EndModal(wxID_CANCEL);
                return;
            }
            slider->SetValue(c.quality);
            // The button's event goes through the dialog's own handlers, as a click does. Calling
            // EndModal directly would pass them by, and with them whatever they do with the
            // slider's value.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog->FindWindow(wxID_OK));
            dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        });
        const size_t mark = SpiedCalls().size();
        app->PostEvent("saveas");
        // The dialog being closed is not enough: the saving goes on after it, so the queue must be
        // empty too.
        ASSERT_TRUE(RunUntil([&] { return options.Ran() && app->Queue().Count() == 0; }, 5000));
        WindowTest::Settle(200);
        EXPECT_TRUE(shown);
        if (c.quality < 0) {
            EXPECT_EQ(CountCalls("savedocument", mark), 0);
            // Cancelling the options cancels the whole saving, even though a file name had already
            // been given.
            EXPECT_FALSE(std::filesystem::exists(target));
            continue;
        }
        EXPECT_EQ(CountCalls("savedocument", mark), 1);
        const wxImage saved = ReadBack(target);
        ASSERT_TRUE(saved.IsOk());
        EXPECT_EQ(saved.GetSize(), wxSize(240, 180));
        // After saving under a new name the document carries that name, so each case starts from
        // the file of the one before.
        EXPECT_EQ(app->Document()->GetName(), target);
        sizes.push_back(std::filesystem::file_size(target));
    }
    SetFileDialogHook(nullptr);
    // The cancelled case adds no size, so entry 0 is quality 5 and entry 1 is quality 95. The
    // larger file must be more than twice the smaller.
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_LT(sizes[0] * 2, sizes[1]) << "the low quality is not smaller";
}

TEST_F(DocFlowsTest, TheHelpMenuShowsTheAboutBoxChecksForUpdatesAndOpensSupport) {
    LocalHttpServer server;
    // The answer names 2.0.8, the version the program also sends in its request, and so the result
    // must be that there is nothing newer.
    server.SetReply({ServerReply::Kind::Whole, 200, "latestversion=2.0.8\n", ""});
    SetUpdateServiceBase(wxString::FromUTF8(server.Base()));
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    auto* log = new LogRecorder;
    wxLog* before = wxLog::SetActiveTarget(log);

    wxString title, page;
    // The title and page are copied while the box is open, as it may be gone once the menu command
    // returns. If another kind of dialog came up, page stays empty and the check below says so.
    ModalDriver about([&](wxDialog* dialog) {
        WindowTest::Settle(300);
        title = dialog->GetTitle();
        if (auto* box = dynamic_cast<wxAboutDialog*>(dialog)) page = box->GetPage();
        WindowTest::SaveScreenshot(GrabWholeWindow(dialog), "mirelle_about");
        dialog->EndModal(wxID_OK);
    });
    ChooseMenu(wxID_ABOUT);
    ASSERT_TRUE(RunUntil([&] { return about.Ran() && app->Queue().Count() == 0; }, 5000));
    EXPECT_FALSE(page.empty()) << "no about box";
    EXPECT_NE(page.Find("2.0.8"), wxNOT_FOUND);

    ChooseMenu(Id("check_for_update"));
    // The result of the check arrives later and as a log message, so the recorder is what the test
    // waits on.
    ASSERT_TRUE(RunUntil([&] { return !log->texts.empty(); }, 15000));
    const std::vector<std::string> targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);
    std::string build = BuildIdentifier;
    // The request carries the build identifier without its spaces, so they are taken out before
    // comparing.
    build.erase(std::remove(build.begin(), build.end(), ' '), build.end());
    // The closing "&" in the sought text marks the end of the build value, so a longer one that
    // merely begins the same does not pass.
    EXPECT_NE(targets[0].find("/check.php?product=Mirelle2&version=2.0.8&build=" + build + "&"),
              std::string::npos)
        << targets[0];
    EXPECT_EQ(log->texts, std::vector<std::string>{"There are no updates."});

    ChooseMenu(Id("support"));
    WindowTest::Settle(200);
    EXPECT_EQ(urls, std::vector<std::string>{std::string(GetSupportPageUrl(PRODUCT_SELF).utf8_str())});

    // The former target goes back first; deleting the recorder while it is still active would
    // leave the toolkit logging into freed memory.
    wxLog::SetActiveTarget(before);
    delete log;
    SetUpdateServiceBase(wxString());
}

TEST_F(DocFlowsTest, AFirstStartOffersTheUpdateCheckAndYesChecks) {
    LocalHttpServer server;
    server.SetReply({ServerReply::Kind::Whole, 200, "latestversion=2.0.8\n", ""});
    SetUpdateServiceBase(wxString::FromUTF8(server.Base()));
    picture = folder.Path("quarters.png");
    WriteQuarters(picture);
    // Given before the start, because the question comes up by itself during it and finds its
    // answer here.
    answers = {wxYES};
    ASSERT_NO_FATAL_FAILURE(Start({picture}, false));
    // Taken after the toolkit's start, which sets up its own; the delayed start has not run yet.
    auto* log = new LogRecorder;
    wxLog* before = wxLog::SetActiveTarget(log);
    ASSERT_TRUE(RunUntil([&] { return DocumentShown() && !log->texts.empty(); }, 15000));
    EXPECT_EQ(boxes, std::vector<std::string>{"Do you want to check if there's a newer version available?"});
    EXPECT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(log->texts, std::vector<std::string>{"There are no updates."});
    // The time of the check must have been stored, not just the check made.
    EXPECT_GT(omApp::ReadLastCheckForUpdate(), 0);
    wxLog::SetActiveTarget(before);
    delete log;
    SetUpdateServiceBase(wxString());
}

TEST_F(DocFlowsTest, APointerRestingWhereTheCanvasAppearsGetsTheOutlineThereAndNowhereElse) {
    // The window opens centred on the screen, under the pointer; the pointer does not move.
    input->MouseMove(800, 600);
    ASSERT_NO_FATAL_FAILURE(StartWithPicture());
    // The pointer's place in the canvas's own coordinates is the centre of the expected ring. The
    // assertion below fails if the window opened elsewhere, as the rest would then mean nothing.
    const wxPoint at = canvas->ScreenToClient(wxGetMousePosition());
    ASSERT_TRUE(wxRect(canvas->GetClientSize()).Contains(at));
    const wxImage shot = WindowTest::Grab(canvas);
    WindowTest::SaveScreenshot(shot, "mirelle_resting_pointer");
    // The 121-pixel brush's soft edge fades out some 57 pixels from its centre, where the outline lies.
    const wxColour grey(ImageCanvas::kOutlineColour >> 16 & 255, ImageCanvas::kOutlineColour >> 8 & 255,
                        ImageCanvas::kOutlineColour & 255);
    // Every pixel in the outline's grey is counted either on the ring or off it. A leftover
    // outline at another place would land in elsewhere.
    int onRing = 0, elsewhere = 0;
    for (int y = 0; y < shot.GetHeight(); ++y)
        for (int x = 0; x < shot.GetWidth(); ++x) {
            if (!Near(WindowTest::PixelAt(shot, x, y), grey, 2)) continue;
            const double r = std::hypot(x - at.x, y - at.y);
            // The band leaves seven pixels on either side of the expected 57.
            if (r >= 50 && r <= 64)
                ++onRing;
            else
                ++elsewhere;
        }
    // A circle of radius 57 is about 358 pixels long, so more than 100 still allows for gaps and
    // for blended pixels that miss the exact grey.
    EXPECT_GT(onRing, 100);
    EXPECT_EQ(elsewhere, 0);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Sends the toolkit's own assertions to the fixture's handler in place of the usual dialog,
    // which would wait for an answer nobody gives.
    wxSetAssertHandler(FailOnWxAssert);
    return RUN_ALL_TESTS();
}
