// The program's editing window: the menu bar, the toolbar and status bar, the side panel (brush
// settings, navigator, filter settings with the presets and custom pages) and the canvas area. It
// keeps no document state: the application drives it through the setters, and its controls post
// front-end events. A 100 ms timer pumps the event queue.
#pragma once

#include "canvashost.h"
#include "imageframe.h"

#include <wx/timer.h>

#include <functional>
#include <memory>
#include <vector>

class BrushChooser;
class DialogGenerator;
class FilterParams;
class ImageChoice;
class MainFrameApp;
class MenuRegistry;
class PhotoDialogInfo;
class SettingsPage;
class StatusBar;
class omEditRange;
class wxBoxSizer;
class wxChoice;
class wxNotebook;
class wxBookCtrlEvent;
class wxPanel;
class wxRadioButton;
class wxScrollBar;
class wxSizer;
class wxSlider;
class wxStaticBoxSizer;
class wxStaticText;

// Fills the panel of the "Custom" page from a parameter set and answers the sizer it made; the
// receiver gets every change a generated control stores.
using SettingsPageBuilder = std::function<wxSizer*(wxWindow* panel, PhotoDialogInfo* receiver)>;

struct MainFrameOptions {
    bool compact = false;
    bool lowScreen = false; // not used by the frame
    bool showTooltips = true;
    int width = 1100, height = 760;
    // The toolbar's picture size; 0 gives none. By default the size the View menu's "Toolbar" item
    // reads from the settings.
    static constexpr int kToolbarFromSettings = -1;
    int toolbarBitmapSize = kToolbarFromSettings;
};

class SolteraMainFrame : public omImageFrame, public CanvasHost {
public:
    SolteraMainFrame(MainFrameApp& app, MenuRegistry& menus, const MainFrameOptions& options,
                     wxWindow* parent = nullptr);
    ~SolteraMainFrame() override;

    // CanvasHost
    FrontendAppEvents* Events() override;
    ImageProxy* Document() override;
    KelRleOutline* GetBrushOutline() override;
    void SelectToolRadio(bool eraser) override;
    void SetStatusText(const wxString& text, int field = 0) override;
    void CanvasMouseDown(IntPoint at, int button) override;
    void CanvasDrag(IntPoint from, IntPoint to) override;
    void CanvasMouseUp(IntPoint at) override;
    void DrawCanvasOverlay(KelImage& back, const IntRect& clip) override;

    void EnableFilterPanel(bool enable);
    void EnableSave(bool enable);
    void SetUndoRedoEnabled(bool canUndo, bool canRedo);
    void ResetBlendMode();
    void SelectFilterEntry(int nr);
    void SetOpacity(int percent);
    void ResetFilterSource();
    void EnableFilterSource(bool enable);
    int GetFilterSource() const;
    void SetBrushSize(int size, bool updateEntry);
    void SetNavigatorImage(ImageProxy* image);
    void SelectOriginalSizeEntry();
    void SetViewMode(bool showOriginal);
    void SetPresetCount(int n);
    void SetPresetThumbnail(int index, const KelImage& image);
    wxSize GetThumbnailSize() const;
    void SetPresetSelection(int index);
    void RefreshPresetList(bool updateNow);
    void SetProgressItem(int index) { progressItem_ = index; }
    void SetProgress(double fraction);
    void ShowProgressGauge(bool show);
    bool IsProgressGaugeShown() const;
    bool IsCustomPageSelected() const;
    // Rebuilds the "Custom" page unless the set and its generation are those of the last build;
    // a null set leaves the page empty.
    void BuildFilterSettingsPage(const void* parameterSet, unsigned generation,
                                 const SettingsPageBuilder& build);
    // The same for the current filter's parameter set: its page is generated from the set's
    // parameters, and every change made there reaches the set and restarts the preview.
    void BuildFilterSettingsPage(FilterParams* set, unsigned long long generation);
    void UpdateNotebookMinSize();
    void ShowTabletControls(bool show);
    void EnableControls(bool enable);
    void SetDocumentTitle(const wxString* fileName);
    void SetDocumentPath(const wxString& path);
    void ShowToolBar(bool show, int bitmapSize);
    void RelayoutSidePanel();
    void ToggleSidePanel();

    // The controls, for the application and tests.
    wxPanel* GetSidePanel() const { return leftPanel_; }
    bool IsSidePanelHidden() const { return sidePanelHidden_; }
    wxChoice* GetFilterChoice() const { return filterChoice_; }
    wxChoice* GetBlendModeChoice() const { return blendChoice_; }
    wxChoice* GetOpacityChoice() const { return opacityChoice_; }
    wxChoice* GetFilterSourceChoice() const { return sourceChoice_; }
    wxChoice* GetPressureChoice() const { return pressureChoice_; }
    wxSlider* GetBrushSizeSlider() const { return brushSlider_; }
    omEditRange* GetBrushSizeEntry() const { return brushEntry_; }
    BrushChooser* GetBrushChooser() const { return brushChooser_; }
    wxRadioButton* GetBrushRadio() const { return brushRadio_; }
    wxRadioButton* GetEraserRadio() const { return eraserRadio_; }
    wxNotebook* GetSettingsNotebook() const { return notebook_; }
    wxPanel* GetCustomPage() const { return customPage_; }
    // The panel of the page built last, or null while the page is empty.
    wxWindow* GetSettingsPanel() const;
    SettingsPage* GetSettingsPage() const { return settingsPage_.get(); }
    ImageChoice* GetPresetList() const { return presets_; }
    StatusBar* GetStatus() const { return status_; }
    const std::vector<wxWindow*>& GetBusyList() const { return busy_; }
    wxTimer& GetQueueTimer() { return timer_; }
    PhotoDialogInfo* GetPhotoDialogInfo() const;
    // The picture size the frame was built with: the View menu's setting unless the options gave one.
    int GetToolbarBitmapSize() const { return toolbarBitmapSize_; }

private:
    // Answers the toolbar's picture size the View menu's "Toolbar" item read from the settings.
    int BuildMenuBar(MenuRegistry& menus, bool showTooltips);
    void ClearBuiltPage();
    void BuildSidePanel(wxWindow* parent);
    wxSizer* BuildBrushSettings(wxSizer* parent);
    wxSizer* BuildFilterSettings(wxSizer* parent);
    // The controls are children of window; parent is the own sizer that takes the new one.
    wxSizer* BuildBrushPanel(wxSizer* parent, wxWindow* window);
    wxSizer* BuildButtonRow(wxSizer* parent, wxWindow* window);
    void BindCommands();
    void Post(const char* name, int data = 0, bool flag = false, int delay = -1);
    void UpdateBrushMargin();

    void OnPressureChoice(wxCommandEvent& event);
    void OnNotebookPage(wxBookCtrlEvent& event);
    void OnClose(wxCloseEvent& event);

    MainFrameApp& app_;
    wxPanel* bgPanel_ = nullptr;
    wxPanel* leftPanel_ = nullptr;
    bool sidePanelHidden_ = false;
    ScrolledCanvas* area_ = nullptr;
    Navigator* navigator_ = nullptr;
    omEditRange* brushEntry_ = nullptr;
    wxSlider* brushSlider_ = nullptr;
    BrushChooser* brushChooser_ = nullptr;
    wxRadioButton* brushRadio_ = nullptr;
    wxRadioButton* eraserRadio_ = nullptr;
    wxStaticText* pressureLabel_ = nullptr;
    wxChoice* pressureChoice_ = nullptr;
    wxSizer* pressureRow_ = nullptr;
    wxChoice* filterChoice_ = nullptr;
    wxChoice* blendChoice_ = nullptr;
    wxChoice* opacityChoice_ = nullptr;
    wxChoice* sourceChoice_ = nullptr;
    wxNotebook* notebook_ = nullptr;
    wxPanel* presetsPage_ = nullptr;
    wxPanel* customPage_ = nullptr;
    wxWindow* settingsPanel_ = nullptr;
    ImageChoice* presets_ = nullptr;
    wxScrollBar* presetsBar_ = nullptr;
    std::unique_ptr<PhotoDialogInfo> dialogInfo_;
    std::unique_ptr<DialogGenerator> generator_;
    std::unique_ptr<SettingsPage> settingsPage_;
    wxBoxSizer* mainSizer_ = nullptr;
    wxBoxSizer* leftSizer_ = nullptr;
    wxStaticBoxSizer* brushBox_ = nullptr;
    wxStaticBoxSizer* filterBox_ = nullptr;
    wxSizer* noImageSizer_ = nullptr;
    wxSizer* filterRow_ = nullptr;
    wxSizer* blendRow_ = nullptr;
    StatusBar* status_ = nullptr;
    wxTimer timer_;
    int progressItem_ = -1;
    const void* builtSet_ = nullptr;
    unsigned long long builtGeneration_ = 0;
    int toolbarBitmapSize_ = 0;
    std::vector<wxWindow*> busy_;
    bool controlsEnabled_ = true;
    bool constructing_ = true;
};
