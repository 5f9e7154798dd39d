// The program's application object. It builds everything in a fixed order at start (codecs, the
// engine and the front end's connection to it, the registries, settings, language, brushes, menus and
// the main frame), owns the front end's half of the system for the whole run (the event queue, the
// engine, the client calls, the open document's handle and image views), runs the command handlers,
// and takes it all down again in a fixed order at exit.
#pragma once

#include "shell/nyimageapp.h"
#include "window/frontendevents.h"
#include "window/imageproxy.h"
#include "window/mainframeapp.h"
#include "window/paramset.h"

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ArtProvider;
class DialogInfo;
class Engine;
class KelImage;
class KelRleOutline;
class MenuRegistry;
class RpcArgs;
class RpcConnectionBase;
class RpcConnectionDirect;
class RpcFunction;
class SolteraMainFrame;
class wxCmdLineParser;

// The main window's size for a screen of width x height, and the layout it takes.
struct MainWindowSize {
    bool compact = false;
    bool shortScreen = false;
    int width = 0, height = 0;
    bool operator==(const MainWindowSize&) const = default;
};
MainWindowSize ComputeMainWindowSize(int screenWidth, int screenHeight);

// The engine functions the front end calls, in the order their call objects are made.
enum class EngineCall : int {
    ResetNeedSave,
    GetDefaultSaveFormat,
    Translate,
    TranslationQuery,
    TranslationSetLanguage,
    NeedSave,
    GetImageInfo,
    GetImageGuiInfo,
    OpenDocument,
    CloseDocument,
    SaveDocument,
    Stroke,
    FillAll,
    SelectFilter,
    QueryFilter,
    UpdateGuiStatus,
    GetFilterInfo,
    GetNrFilters,
    SetOpacity,
    SetBrushSize,
    SetBrushType,
    SetBlendMode,
    GetBlendModeInfo,
    GetBrush,
    AddBrush,
    Undo,
    Redo,
    ClearCanvas,
    SelectPreview,
    Consolidate,
    MatchPreset,
    Count,
};
inline constexpr int kEngineCallCount = int(EngineCall::Count);
// The engine's name of each call, in the order above.
const char* EngineCallName(EngineCall call);

// Loads every "*.png" of the folder, in name order, and hands each to the engine over the connection
// as a custom brush; a file that cannot be read is skipped. Answers how many were added.
int LoadBrushesFromFolder(const wxString& folder, RpcConnectionBase& front, RpcFunction& addBrush);

// Answers whether a running filter should stop: always once the queue is closed, never while
// "never" is set, else when a command that replaces the run is queued.
bool MustCancelRun(const FAEQueue& queue, bool never);

// Lets a progress report through only when more than 100 ms passed since the last one let through.
class ProgressThrottle {
public:
    static constexpr std::int64_t kInterval = 100; // milliseconds
    bool Pass(std::int64_t now);

private:
    std::int64_t last_ = 0;
    bool any_ = false;
};

class FrontendApp : public nyImageApp, public FrontendAppEvents, public MainFrameApp, public DocumentImages {
public:
    static constexpr int kImageCount = 6;

    FrontendApp();
    ~FrontendApp() override;

    // The running application object, or null.
    static FrontendApp* Get();
    // True once "-h" was answered: the program then ends without an error.
    static bool HelpShown();

    // The toolkit's application.
    void OnInitCmdLine(wxCmdLineParser& parser) override;
    bool OnCmdLineParsed(wxCmdLineParser& parser) override;
    bool OnCmdLineHelp(wxCmdLineParser& parser) override;
    int OnExit() override;

    // omApp and nyImageApp.
    bool InitApplication() override;
    wxString GetProductName() const override;
    int GetProductId() const override;
    wxString GetVersion() const override;
    void OpenFile(const wxString& name, bool flag) override;
    void ShowToolbar(int bitmapSize) override;

    // MainFrameApp.
    FrontendAppEvents* Events() override;
    ImageProxy* Document() override { return document_.get(); }
    KelRleOutline* GetBrushOutline() override;
    wxString GetTitleWithBuild() override;
    int GetFilterCount() override;
    wxString GetFilterName(int index) override;
    int GetBlendModeCount() override;
    wxString GetBlendModeName(int index) override;
    bool HasMainFrame() override { return frame_ != nullptr; }
    void SetBrushSize(int size) override;
    int GetBrushCount() override;
    void SetBrushType(int index) override;
    const u8* GetBrushImage(int* width, int* height, int* stride) override;
    void DisallowPainting() override;
    bool QuerySaveChanges() override;

    // DocumentImages: the six image views, counted locks over the engine's segments.
    KelImage* LockImage(int kind, int preferredWidth, int preferredHeight) override;
    void UnlockImage(int kind) override;
    void UnmapImages() override;

    // The handlers of the event queue.
    void OnOpacityChoice(FAEvent& event) override;
    void OnStroke(FAEvent& event) override;
    void OnFilterChoice(FAEvent& event) override;
    void OnBlendModeChoice(FAEvent& event) override;
    void OnPresets(FAEvent& event) override;
    void OnOpenWithName(FAEvent& event) override;
    void OnOpenWithoutName(FAEvent& event) override;
    void OnExamples(FAEvent& event) override;
    void OnFillAll(FAEvent& event) override;
    void OnUndo(FAEvent& event) override;
    void OnRedo(FAEvent& event) override;
    void OnSaveAs(FAEvent& event) override;
    void OnBrushSize(FAEvent& event) override;
    void OnSelectBrush(FAEvent& event) override;
    void OnAbout(FAEvent& event) override;
    void OnSupport(FAEvent& event) override;
    void OnHelp(FAEvent& event) override;
    void OnCheckForUpdate(FAEvent& event) override;
    void OnFilterSettingsNotebook(FAEvent& event) override;
    void OnRestartCurPreset(FAEvent& event) override;
    void OnQuitApp(FAEvent& event) override;
    void OnResetNeedSave(FAEvent& event) override;
    void OnUpdateDialogs(FAEvent& event) override;
    void OnUpdateThumbnails(FAEvent& event) override;
    void OnTabletRadius(FAEvent& event) override;
    void OnTabletOpacity(FAEvent& event) override;
    void OnCanvasDraw(FAEvent& event) override;
    void OnDelayedStart(FAEvent& event) override;
    void OnSelectPreview(FAEvent& event) override;
    void OnFilteringDone(FAEvent& event) override;
    void OnClearCanvas(FAEvent& event) override;
    void OnAllowPainting(FAEvent& event) override;

    // The engine's callbacks into the front end.
    void OnSetUndoRedoStatus(bool canUndo, bool canRedo);
    void OnLog(const char* text);
    void OnProgress(double fraction);
    bool MustCancel();
    void OnUnmapThumbnails();

    // Filter flows.
    void SelectFilter(int nr, bool force);
    void RunFilter(int preset, bool force);
    void BuildPresetThumbnails();
    void AllowPainting();
    // Canvas input and drawing for the parameter controls that take them, as image fractions.
    void CanvasMouseDown(IntPoint at, int button) override;
    void CanvasDrag(IntPoint from, IntPoint to) override;
    void CanvasMouseUp(IntPoint at) override;
    void DrawCanvasOverlay(KelImage& back, const IntRect& clip) override;
    int GetCurrentPreset() const { return presetNr_; }
    // Document flows.
    bool OpenFileByName(const wxString& path);
    void OpenExample(int index);
    bool SaveAs();
    bool SaveFile(const wxString& path, const wxString& format);
    void SetOpacity(int percent);
    void SetBlendMode(int row, bool byUser);
    void CloseDocument();
    // The canvas and the navigator show the engine's images anew.
    void RedrawCanvas();

    // Accessors for the editing window and tests.
    SolteraMainFrame* GetMainFrame() const { return frame_; }
    MenuRegistry* GetMenuRegistry() const { return menus_.get(); }
    ArtProvider* GetArtBitmaps() const { return art_.get(); }
    RpcConnectionDirect* GetConnection() const { return connection_.get(); }
    RpcFunction& Call(EngineCall call) { return *calls_[size_t(call)]; }
    const wxString& GetStartFile() const { return startFile_; }
    const std::vector<wxString>& GetExamples() const { return examples_; }
    int GetImageLockCount(int kind) const { return lockCounts_[size_t(kind)]; }
    bool IsTabletFound() const { return tabletFound_; }
    int GetCurrentFilter() const { return filterNr_; }
    bool IsPaintingAllowed() const { return paintingAllowed_; }
    bool IsExited() const { return exited_; }

protected:
    // Seams for tests: the engine, the front end's end of the connection bound to it, and the
    // screen the window is sized for.
    virtual std::unique_ptr<Engine> MakeEngine();
    virtual std::unique_ptr<RpcConnectionDirect> MakeConnection(Engine& engine);
    virtual wxSize ScreenSize() const;
    // Runs as the last exit step that still has an engine; tests watch the order.
    virtual void DeleteEngine();

private:
    void RegisterCallbacks();
    void MakeCalls();
    void LoadBrushes();
    wxString Tr(const char* text) const;
    // "selectfilter", with the close rule around it; answers whether the run was cancelled.
    bool CallSelectFilter();
    // What a cancelled run leaves to do when no newer filter command will.
    void AfterCancelledRun();
    void ShowFilteringStatus();
    void ClearFilteringStatus();
    void SetPaintingAllowed(bool allowed);
    // The Custom page shows the current parameter set: built anew for a new set, else refreshed.
    void ShowParamsPage();
    // The current page's control list while a document is open, or null.
    DialogInfo* CanvasControls() const;

    // Start-up and shutdown.
    wxString startFile_;
    bool tabletFound_ = false;
    bool exited_ = false;
    SolteraMainFrame* frame_ = nullptr; // owned by the toolkit
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<RpcConnectionDirect> connection_;
    std::array<std::unique_ptr<RpcFunction>, kEngineCallCount> calls_;
    std::unique_ptr<ArtProvider> art_;
    std::unique_ptr<MenuRegistry> menus_;
    SettingsTable settings_;
    bool shortScreen_ = false;

    // The open document: its handle and the six counted image views.
    std::unique_ptr<ImageProxy> document_;
    std::array<std::unique_ptr<KelImage>, kImageCount> views_;
    std::array<int, kImageCount> lockCounts_{};
    std::vector<wxString> examples_;

    // Filter flows: the current filter, its preset and parameters, the blend row, the hint, and
    // the switch that keeps thumbnail runs from being cancelled.
    int filterNr_ = -1;
    int presetNr_ = -1;
    int presetCount_ = 0;
    int blendRow_ = -1;
    ParamSet params_;
    // The preset number's run finished; after a cancelled one the same preset runs again.
    bool presetApplied_ = false;
    bool hintShown_ = false;
    bool mustCancelNever_ = false;
    bool paintingAllowed_ = true;
    ProgressThrottle progress_;
    // A close that arrived while a filter ran (its yield lets the window's events through) is
    // handled once the run is over, so the save question never runs inside a run.
    int runDepth_ = 0;
    bool closeAfterRun_ = false;

    // Document flows: the tablet switches and the brush last sent, with its cached outline.
    bool tabletRadius_ = true;
    bool tabletOpacity_ = true;
    int brushSize_ = -1;
    int brushType_ = -1;
    bool brushCurrent_ = false;
    std::unique_ptr<KelRleOutline> brushOutline_;
    std::unique_ptr<KelImage> brushImage_;
};
