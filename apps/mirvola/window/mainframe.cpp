/*
 * Assembles the editor's main window and gives the application plain calls to change what it
 * shows. The constructor builds the menus and toolbar first, then the side panel and the canvas
 * beside it, then the status bar, and sizes the window last, when all of them can be measured.
 * Canvas input is handed on to the MainFrameApp, and some controls report through named events;
 * the setters go the other way and put the application's state into the controls. Rows that appear
 * or vanish change the space needed, which RelayoutSidePanel carries up from the sizers to the
 * window's minimum size.
 */
#include "mainframe.h"

#include "artprovider.h"
#include "brushchooser.h"
#include "dialoggenerator.h"
#include "editrange.h"
#include "framedroptarget.h"
#include "frontendevents.h"
#include "imagechoice.h"
#include "mainframeapp.h"
#include "menuregistry.h"
#include "navigator.h"
#include "photodialoginfo.h"
#include "scrolledcanvas.h"
#include "settingspage.h"
#include "sizers.h"
#include "statusbar.h"
#include "tempbutton.h"
#include "toolbar.h"
#include "windowids.h"

#include "common/translation.h"
#include "image/kelrle.h"
#include "imageproxy.h"
#include "navigatormodel.h"
#include "shell/languagemenu.h"
#include "shell/nyimageapp.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include <algorithm>

namespace {

// Translate's result is read as UTF-8, so accents and other scripts reach the controls intact.
wxString T(const char* text) {
    return wxString::FromUTF8(Translate(text));
}

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

// The brush-size entry posts its changes as the slider does.
class BrushSizeTextCtrl : public omEditRange {
public:
    BrushSizeTextCtrl(MainFrameApp& app, wxWindow* parent)
        : omEditRange(parent, Id("brushsizeeditbox"), 120, 1, 400, 1, 1, 0, 0), app_(app) {}
    // Rounds to the nearest whole size, so 12.5 posts 13, and posts nothing while the application
    // has no event queue.
    bool OnValueChanged(double value) override {
        if (FrontendAppEvents* events = app_.Events()) events->PostEvent("brushsize", int(value + 0.5));
        return true;
    }

private:
    MainFrameApp& app_;
};

} // namespace

SolteraMainFrame::SolteraMainFrame(MainFrameApp& app, MenuRegistry& menus, const MainFrameOptions& options,
                                   wxWindow* parent)
    : omImageFrame(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN),
      app_(app), timer_(this, wxID_ANY) {
    SetDocumentTitle(nullptr);
    {
        ArtProvider art;
        if (const wxBitmap* picture = art.GetPicture(ArtProvider::kFrameIcon)) {
            wxIcon icon;
            icon.CopyFromBitmap(*picture);
            SetIcon(icon);
        }
    }
    // The menus come before the toolbar: building them yields the size used when the options ask
    // for the one from the settings, and ShowToolBar copies the undo and redo state from the menu
    // bar.
    const int fromSettings = BuildMenuBar(menus, options.showTooltips);
    toolbarBitmapSize_ = options.toolbarBitmapSize == MainFrameOptions::kToolbarFromSettings
                             ? fromSettings
                             : options.toolbarBitmapSize;
    // A bitmap size of 0 means no toolbar.
    ShowToolBar(toolbarBitmapSize_ != 0, toolbarBitmapSize_);

    bgPanel_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "bgPanel");
    auto* mainVSizer = new BoxSizer(bgPanel_, wxVERTICAL);
    auto* mainsizer = new BoxSizer(mainVSizer, wxHORIZONTAL);
    mainSizer_ = mainsizer;
    mainVSizer->Add(mainsizer, 1, wxEXPAND);
    // Creates leftPanel_, navigator_ and customPage_, which the lines below put in the sizer, link
    // to the canvas and hand to the settings page.
    BuildSidePanel(bgPanel_);
    area_ = new ScrolledCanvas(bgPanel_, this, options.compact);
    area_->SetSplitView(0);
    mainsizer->Add(leftPanel_, 0, wxEXPAND);
    mainsizer->Add(area_, 1, wxEXPAND);
    Link(navigator_, area_);
    generator_ = std::make_unique<DialogGenerator>(
        [&app = app_](const char* text) { return app.TranslateParamText(text); });
    settingsPage_ = std::make_unique<SettingsPage>(customPage_, *generator_, [&app = app_] {
        return std::unique_ptr<DialogInfo>(std::make_unique<PhotoDialogInfo>(app));
    });

    status_ = new StatusBar(this);
    SetStatusBar(status_);
    BindCommands();

    navigator_->Refresh();
    SetDropTarget(new FrameDropTarget(app_));
    filterChoice_->SetFocus();
    timer_.Start(100);
    UpdateNotebookMinSize();
    // The frame starts without a document: the filter rows are hidden behind the notice, and
    // saving, undo and redo are off until the application enables them.
    EnableFilterPanel(false);
    EnableSave(false);
    SetUndoRedoEnabled(false, false);
    RelayoutSidePanel();
    // Sized only after RelayoutSidePanel has set the minimum, so that GetMinSize gives the real
    // floor: options of 300 by 200 under a minimum of 700 by 560 open at 700 by 560.
    SetSize(std::max(options.width, GetMinSize().x), std::max(options.height, GetMinSize().y));
    Centre();
    constructing_ = false;
}

// The timer stops before the things a tick might touch are torn down. The controls in busy_ belong
// to their parent windows, so clearing the list deletes none of them.
SolteraMainFrame::~SolteraMainFrame() {
    timer_.Stop();
    // The generated controls go before the list that points at them.
    ClearBuiltPage();
    settingsPage_.reset();
    ForgetLanguageMenu();
    busy_.clear();
}

FrontendAppEvents* SolteraMainFrame::Events() {
    return app_.Events();
}

ImageProxy* SolteraMainFrame::Document() {
    return app_.Document();
}

KelRleOutline* SolteraMainFrame::GetBrushOutline() {
    return app_.GetBrushOutline();
}

void SolteraMainFrame::CanvasMouseDown(IntPoint at, int button) {
    app_.CanvasMouseDown(at, button);
}

void SolteraMainFrame::CanvasDrag(IntPoint from, IntPoint to) {
    app_.CanvasDrag(from, to);
}

void SolteraMainFrame::CanvasMouseUp(IntPoint at) {
    // The canvas gives the release in window pixels; the controls get every point in the image's.
    app_.CanvasMouseUp(WindowToImage(at));
}

void SolteraMainFrame::DrawCanvasOverlay(KelImage& back, const IntRect& clip) {
    app_.DrawCanvasOverlay(back, clip);
}

// The event is dropped when the application has no event queue, so callers need no check of their
// own.
void SolteraMainFrame::Post(const char* name, int data, bool flag, int delay) {
    if (FrontendAppEvents* events = app_.Events()) events->PostEvent(name, data, flag, nullptr, delay);
}

// Adds the menus in the order of the table and returns the toolbar bitmap size obtained while
// extending the View menu. It stays 0, meaning no toolbar, when the running application is not a
// nyImageApp.
int SolteraMainFrame::BuildMenuBar(MenuRegistry& menus, bool showTooltips) {
    auto* bar = new wxMenuBar();
    const struct {
        const char* name;
        const char* title;
    } order[] = {{"file_menu", "File"},
                 {"edit_menu", "Edit"},
                 {"options_menu", "Options"},
                 {"view_menu", "View"},
                 {"help_menu", "Help"}};
    int toolbarSize = 0;
    for (const auto& menu : order) {
        wxMenu* built = menus.GetMenu(menu.name);
        const std::string name = menu.name;
        if (name == "file_menu") AttachRecentImages(built);
        // The submenu takes the run's first id, its items the ones after it.
        if (name == "options_menu") AppendLanguageMenu(built, WindowIdRegistry::GetId("languages", 50), 49);
        if (name == "view_menu")
            if (auto* shell = dynamic_cast<nyImageApp*>(omApp::Current()))
                toolbarSize = nyImageApp::AppendViewToolbarItem(*shell, built);
        // wxMenuBar owns the menus appended to it and deletes them with itself.
        bar->Append(built, T(menu.title));
    }
    wxToolTip::Enable(showTooltips);
    wxToolTip::SetDelay(500);
    SetMenuBar(bar);
    return toolbarSize;
}

// Stacks two rows: brush settings and navigator side by side, then the filter settings, whose
// proportion of 1 gives them the height left over.
void SolteraMainFrame::BuildSidePanel(wxWindow* parent) {
    leftPanel_ =
        new wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "leftPanel");
    auto* leftverticalsizer = new BoxSizer(leftPanel_, wxVERTICAL);
    leftSizer_ = leftverticalsizer;
    auto* infonavsizer = new BoxSizer(leftverticalsizer, wxHORIZONTAL);
    infonavsizer->Add(BuildBrushSettings(infonavsizer), 1, wxEXPAND | wxRIGHT, 3);
    navigator_ = new Navigator(leftPanel_, wxID_ANY, wxSize(149, 100));
    navigator_->SetMinSize(wxSize(149, 100));
    navigator_->SetShowTransparency(false);
    infonavsizer->Add(navigator_, 0, wxTOP | wxALIGN_CENTER_VERTICAL, 5);
    leftverticalsizer->Add(infonavsizer, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);
    leftverticalsizer->Add(BuildFilterSettings(leftverticalsizer), 1, wxEXPAND | wxLEFT | wxRIGHT, 5);
    // Every addition fitted the panel to all rows, the hidden tablet row included; its minimum is
    // that of the rows shown.
    leftPanel_->SetMinSize(leftverticalsizer->GetMinSize());
}

// Returns the box for the caller to add. The controls are children of the static box, not of the
// panel, as wxWidgets recommends for a static box sizer.
wxSizer* SolteraMainFrame::BuildBrushSettings(wxSizer* parent) {
    auto* box = new StaticBoxSizer(parent, wxVERTICAL, T("Brush Settings"));
    brushBox_ = box;
    wxWindow* inBox = box->GetStaticBox();
    auto* brushsizeeditboxsizer = new BoxSizer(box, wxHORIZONTAL);
    brushsizeeditboxsizer->Add(new wxStaticText(inBox, wxID_ANY, T("Brush size:")), 0,
                               wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    brushEntry_ = new BrushSizeTextCtrl(app_, inBox);
    brushsizeeditboxsizer->Add(brushEntry_, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(brushsizeeditboxsizer, 0, wxLEFT | wxRIGHT, 4);

    // Takes the same 120, 1 and 400 as the entry above; change the two together, since
    // SetBrushSize writes one value to both.
    brushSlider_ = new wxSlider(inBox, Id("brushsizeslider"), 120, 1, 400);
    // The slider's height follows the font: a text height of 15 gives a minimum of 30, while -1
    // leaves the width free.
    const int textHeight = GetTextExtent("XXXXXX").y;
    brushSlider_->SetMinSize(wxSize(-1, 2 * textHeight));
    box->Add(brushSlider_, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    auto* toolRow = new BoxSizer(box, wxHORIZONTAL);
    brushChooser_ = new BrushChooser(app_, inBox);
    toolRow->Add(brushChooser_, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 10);
    auto* radios = new wxPanel(inBox);
    auto* radioSizer = new BoxSizer(radios, wxVERTICAL);
    // wxRB_GROUP opens a new group here, so choosing the eraser button clears this one.
    brushRadio_ = new wxRadioButton(radios, Id("selectbrush"), T("Brush"), wxDefaultPosition, wxDefaultSize,
                                    wxRB_GROUP);
    eraserRadio_ = new wxRadioButton(radios, Id("selecteraser"), T("Eraser"));
    brushRadio_->SetValue(true);
    radioSizer->Add(brushRadio_, 0, wxBOTTOM, 2);
    radioSizer->Add(eraserRadio_, 0);
    toolRow->Add(radios, 0, wxALIGN_CENTER_VERTICAL);
    box->Add(toolRow, 0, wxALL, 5);

    // Built in full but hidden at the end; ShowTabletControls brings the row up through
    // pressureRow_.
    auto* tabletRow = new BoxSizer(box, wxHORIZONTAL);
    pressureRow_ = tabletRow;
    pressureLabel_ = new wxStaticText(inBox, wxID_ANY, T("Tablet pressure changes:"));
    pressureChoice_ = new wxChoice(inBox, Id("pressurechoice"));
    for (const char* entry : {"Brush opacity and size", "Brush opacity", "Brush size", "Nothing"})
        pressureChoice_->Append(T(entry));
    pressureChoice_->SetSelection(0);
    tabletRow->Add(pressureLabel_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    tabletRow->Add(pressureChoice_, 1);
    box->Add(tabletRow, 0, wxALL | wxEXPAND, 2);
    box->Show(tabletRow, false);
    return box;
}

// Holds two alternative contents in one box: the notice for no open image, and the filter row,
// blend row and notebook. EnableFilterPanel shows one and hides the other.
wxSizer* SolteraMainFrame::BuildFilterSettings(wxSizer* parent) {
    auto* box = new StaticBoxSizer(parent, wxVERTICAL, T("Filter Settings"));
    filterBox_ = box;
    wxWindow* inBox = box->GetStaticBox();

    auto* noImage = new BoxSizer(box, wxVERTICAL);
    noImageSizer_ = noImage;
    const char* noImageText = "No Image Opened";
    // Outside English, a text that Translate gives back unchanged is taken as untranslated and the
    // second wording is used. English is exempt, since there an unchanged text is normal. The
    // prefix test accepts regional codes such as en_US.
    const bool english = std::string(GetLanguageCode(LANGUAGE_CURRENT)).rfind("en", 0) == 0;
    if (!english && Translate(noImageText) == noImageText) noImageText = "No Image Loaded";
    auto* notice = new wxStaticText(inBox, wxID_ANY, T(noImageText));
    wxFont big = GetFont();
    big.SetPointSize(big.GetPointSize() * 2);
    notice->SetFont(big);
    // Equal stretch above and below keeps the notice centred vertically.
    noImage->AddSpace(0, 0, 1);
    noImage->Add(notice, 0, wxALIGN_CENTER_HORIZONTAL);
    noImage->AddSpace(0, 0, 1);
    box->Add(noImage, 1, wxEXPAND);

    auto* row = new BoxSizer(box, wxHORIZONTAL);
    filterRow_ = row;
    row->Add(new wxStaticText(inBox, wxID_ANY, T("Select filter:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    filterChoice_ = new wxChoice(inBox, Id("filterchoice"));
    // An entry's position is the filter's number, which SelectFilterEntry relies on, so the list
    // must stay unsorted.
    for (int i = 0; i < app_.GetFilterCount(); ++i) filterChoice_->Append(app_.GetFilterName(i));
    // An empty list has no entry 0 to select, hence the count check.
    if (filterChoice_->GetCount() > 0) filterChoice_->SetSelection(0);
    row->Add(filterChoice_, 1);
    box->Add(row, 0, wxEXPAND | wxALL, 5);
    box->Add(new wxStaticLine(inBox), 0, wxEXPAND | wxALL, 4);

    auto* blend = new BoxSizer(box, wxHORIZONTAL);
    blendRow_ = blend;
    blend->Add(BuildBrushPanel(blend, inBox), 0);
    blend->AddSpace(0, 0, 1);
    blend->Add(BuildButtonRow(blend, inBox), 0, wxEXPAND);
    box->Add(blend, 0, wxEXPAND | wxALL, 5);

    notebook_ = new wxNotebook(inBox, Id("filtersettingsnotebook"));
    presetsPage_ = new wxPanel(notebook_);
    auto* presetsSizer = new BoxSizer(presetsPage_, wxHORIZONTAL);
    // The list takes the event queue by dereference, so the application must already have one when
    // the frame is constructed.
    presets_ = new ImageChoice(*app_.Events(), presetsPage_, Id("presets"));
    presets_->SetColumns(3);
    presetsBar_ = new wxScrollBar(presetsPage_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
    presets_->SetScrollBar(presetsBar_);
    presetsSizer->Add(presets_, 1, wxEXPAND | wxTOP, 2);
    presetsSizer->Add(presetsBar_, 0, wxEXPAND | wxLEFT, 5);
    customPage_ = new wxPanel(notebook_);
    // ClearBuiltPage and BuildFilterSettingsPage reach the page's content through this sizer, so
    // it has to be there from the start.
    customPage_->SetSizer(new wxBoxSizer(wxVERTICAL));
    // IsCustomPageSelected compares with index 1, so Presets must stay first and Custom second.
    notebook_->AddPage(presetsPage_, T("Presets"), true);
    notebook_->AddPage(customPage_, T("Custom"));
    box->Add(notebook_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    return box;
}

wxSizer* SolteraMainFrame::BuildBrushPanel(wxSizer* parent, wxWindow* window) {
    auto* grid = new GridSizer(parent, "blendgrid");
    grid->SetHGap(6);
    int row = 0;
    // Captures row by reference, so each call fills the next grid line: 0 for blend mode, 1 for
    // opacity, 2 for filter source. Labels go in column 0 and choices in column 1, which takes the
    // spare width.
    auto addRow = [&](const char* label, wxChoice* choice) {
        grid->Add(new wxStaticText(window, wxID_ANY, T(label)), 0, row, 1, 1,
                  wxALIGN_CENTER_VERTICAL | wxTOP | wxBOTTOM, 3);
        grid->Add(choice, 1, row, 1, 1, wxEXPAND | wxTOP | wxBOTTOM, 3);
        ++row;
    };
    blendChoice_ = new wxChoice(window, Id("blendmodechoice"));
    for (int i = 0; i < app_.GetBlendModeCount(); ++i) blendChoice_->Append(app_.GetBlendModeName(i));
    if (blendChoice_->GetCount() > 0) blendChoice_->SetSelection(0);
    addRow("Blend mode:", blendChoice_);
    opacityChoice_ = new wxChoice(window, Id("opacitychoice"));
    // Ten entries from 100% down to 10%. SetOpacity computes an index from these steps, so both
    // must change together.
    for (int p = 100; p >= 10; p -= 10) opacityChoice_->Append(wxString::Format("%d%%", p));
    opacityChoice_->SetSelection(0);
    addRow("Opacity:", opacityChoice_);
    // GetFilterSource returns the bare index, so 0 must stay the original image and 1 the current
    // one.
    sourceChoice_ = new wxChoice(window, Id("filtersourcechoice"));
    sourceChoice_->Append(T("Original Image"));
    sourceChoice_->Append(T("Current Image"));
    sourceChoice_->SetSelection(0);
    addRow("Filter source:", sourceChoice_);
    grid->AddGrowableCol(1);
    return grid;
}

wxSizer* SolteraMainFrame::BuildButtonRow(wxSizer* parent, wxWindow* window) {
    auto* column = new BoxSizer(parent, wxVERTICAL);
    auto* grid = new GridSizer(column, "buttons");
    auto* fill = new wxButton(window, Id("fillall"), T("Fill"));
    // The first callback turns the navigator to the original image and the second to the
    // composited one, the same two modes that SetViewMode chooses between.
    auto* original = new TempShowButton(
        window, wxID_ANY, T("View Original"), [this] { navigator_->SetDisplayMode(IMAGE_ORIGINAL); },
        [this] { navigator_->SetDisplayMode(IMAGE_COMPOSITED); });
    // Unlike the button above, this one leaves the navigator alone and posts an event, whose flag
    // tells on from off.
    auto* preview = new TempShowButton(
        window, wxID_ANY, T("Preview Filter"), [this] { Post("selectpreview", 0, true); },
        [this] { Post("selectpreview", 0, false); });
    grid->Add(fill, 0, 0, 1, 1, wxEXPAND | wxBOTTOM, 8);
    grid->Add(original, 0, 1, 1, 1, wxEXPAND | wxBOTTOM, 3);
    grid->Add(preview, 0, 2, 1, 1, wxEXPAND | wxTOP, 3);
    column->AddSpace(0, 0, 1);
    column->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpace(0, 0, 1);
    // These are the controls EnableControls switches; a button left out here stays usable while
    // the others are disabled.
    busy_ = {fill, original, preview};
    return column;
}

void SolteraMainFrame::UpdateBrushMargin() {
    // Half the outline's size on each axis, with 2.0 keeping the fraction: a width of 41 gives
    // 20.5. Without an outline the previous margin stays.
    if (const KelRleOutline* outline = GetBrushOutline())
        navigator_->SetScrollMargin(outline->width / 2.0, outline->height / 2.0, NAV_SOURCE);
}

// Sets both buttons explicitly. wxRadioButton::SetValue sends no event, so showing a tool change
// here does not set off another.
void SolteraMainFrame::SelectToolRadio(bool eraser) {
    eraserRadio_->SetValue(eraser);
    brushRadio_->SetValue(!eraser);
}

void SolteraMainFrame::SetStatusText(const wxString& text, int field) {
    // The status bar is created late in the constructor; text that arrives before it is dropped.
    if (status_) status_->SetStatusText(text, field);
}

// Disabling leftPanel_ also disables its children, the brush settings and navigator included.
// Swapping the rows with the notice changes the height needed, hence the relayout at the end.
void SolteraMainFrame::EnableFilterPanel(bool enable) {
    leftPanel_->Enable(enable);
    filterBox_->Show(notebook_, enable);
    filterBox_->Show(filterRow_, enable);
    filterBox_->Show(blendRow_, enable);
    filterBox_->Show(noImageSizer_, !enable);
    filterBox_->Layout();
    RelayoutSidePanel();
}

void SolteraMainFrame::EnableSave(bool enable) {
    // wxMenuBar::Enable expects an id that the bar contains, so the item is looked up first.
    if (wxMenuBar* bar = GetMenuBar())
        if (bar->FindItem(wxID_SAVE)) bar->Enable(wxID_SAVE, enable);
    if (wxToolBar* tools = GetToolBar()) tools->EnableTool(wxID_SAVE, enable);
}

void SolteraMainFrame::SetUndoRedoEnabled(bool canUndo, bool canRedo) {
    const int undo = Id("undo"), redo = Id("redo");
    // The menu keeps the state even when there is no toolbar; ShowToolBar reads it back from
    // there.
    if (wxMenuBar* bar = GetMenuBar()) {
        if (bar->FindItem(undo)) bar->Enable(undo, canUndo);
        if (bar->FindItem(redo)) bar->Enable(redo, canRedo);
    }
    if (wxToolBar* tools = GetToolBar()) {
        tools->EnableTool(undo, canUndo);
        tools->EnableTool(redo, canRedo);
    }
}

void SolteraMainFrame::ResetBlendMode() {
    if (blendChoice_->GetCount() > 0) blendChoice_->SetSelection(0);
}

// A number outside the list leaves the selection as it was. wxChoice::SetSelection sends no event,
// so this does not look like a choice by the user.
void SolteraMainFrame::SelectFilterEntry(int nr) {
    if (nr >= 0 && nr < int(filterChoice_->GetCount())) filterChoice_->SetSelection(nr);
}

void SolteraMainFrame::SetOpacity(int percent) {
    // Inverts the list built in BuildBrushPanel: 70 gives (100 - 70) / 10 = 3, the entry "70%".
    // Values between steps go to the higher entry, so 75 gives 2, "80%". The clamp sends 0 to the
    // last entry, "10%", and anything above 100 to the first.
    const int entry = std::clamp((100 - percent) / 10, 0, int(opacityChoice_->GetCount()) - 1);
    opacityChoice_->SetSelection(entry);
}

void SolteraMainFrame::ResetFilterSource() {
    sourceChoice_->SetSelection(0);
}

void SolteraMainFrame::EnableFilterSource(bool enable) {
    sourceChoice_->Enable(enable);
}

int SolteraMainFrame::GetFilterSource() const {
    // With nothing selected wxChoice answers -1, which becomes 0, the original image, as does a
    // choice not yet built.
    return sourceChoice_ ? std::max(sourceChoice_->GetSelection(), 0) : 0;
}

// Passing false for updateEntry leaves the text entry untouched, for instance when the size was
// typed there. The margin is taken from the application's brush outline and not from size, so the
// application's brush must be up to date before this call.
void SolteraMainFrame::SetBrushSize(int size, bool updateEntry) {
    if (updateEntry) brushEntry_->SetValue(size, false);
    brushSlider_->SetValue(size);
    UpdateBrushMargin();
}

void SolteraMainFrame::SetNavigatorImage(ImageProxy* image) {
    navigator_->SetImage(image);
}

void SolteraMainFrame::SelectOriginalSizeEntry() {
    area_->SelectOriginalSize();
}

void SolteraMainFrame::SetViewMode(bool showOriginal) {
    navigator_->SetDisplayMode(showOriginal ? IMAGE_ORIGINAL : IMAGE_COMPOSITED);
}

void SolteraMainFrame::SetPresetCount(int n) {
    presets_->SetCount(n);
    presets_->Refresh();
}

void SolteraMainFrame::SetPresetThumbnail(int index, const KelImage& image) {
    presets_->SetItemImage(index, image);
}

// The item size can change when the list is resized, so a size kept from an earlier call may no
// longer fit.
wxSize SolteraMainFrame::GetThumbnailSize() const {
    return presets_->GetItemSize();
}

void SolteraMainFrame::SetPresetSelection(int index) {
    presets_->SetSelection(index);
}

void SolteraMainFrame::RefreshPresetList(bool updateNow) {
    // Refresh only marks the list for repainting; Update paints it at once, which matters when a
    // long calculation keeps the event loop from running.
    presets_->Refresh();
    if (updateNow) presets_->Update();
}

void SolteraMainFrame::SetProgress(double fraction) {
    // An index from 0 up draws the pie on that preset, a negative one drives the status bar's
    // gauge. An index past the end, such as 5 with 4 presets, matches neither branch and the value
    // is dropped.
    if (progressItem_ >= 0 && progressItem_ < presets_->GetCount())
        presets_->SetProgress(progressItem_, fraction);
    else if (progressItem_ < 0)
        status_->SetGaugeFraction(fraction);
}

void SolteraMainFrame::ShowProgressGauge(bool show) {
    status_->ShowGauge(show);
}

bool SolteraMainFrame::IsProgressGaugeShown() const {
    return status_->IsGaugeShown();
}

bool SolteraMainFrame::IsCustomPageSelected() const {
    // Index 1 is the Custom page. Without a notebook the answer is true.
    return !notebook_ || notebook_->GetSelection() == 1;
}

// Removes the panel made by the callback overload of BuildFilterSettingsPage and may be called
// when there is none. The dialog info goes after the panel, because the builder was given a
// pointer to it. builtSet_ and builtGeneration_ are left for the page builders to set.
void SolteraMainFrame::ClearBuiltPage() {
    if (settingsPanel_) {
        customPage_->GetSizer()->Detach(settingsPanel_);
        settingsPanel_->Destroy();
        settingsPanel_ = nullptr;
    }
    dialogInfo_.reset();
}

void SolteraMainFrame::BuildFilterSettingsPage(const void* parameterSet, unsigned generation,
                                               const SettingsPageBuilder& build) {
    // Set A at generation 3 asked for twice returns here the second time, while A at generation 4
    // is built anew. A null set never matches, so it clears the page on each call.
    if (parameterSet && parameterSet == builtSet_ && generation == builtGeneration_) return;
    ClearBuiltPage();
    // Both overloads put their content on customPage_. This one leaves SettingsPage without a set,
    // and the other clears the panel built here.
    settingsPage_->Show(nullptr, 0);
    builtSet_ = parameterSet;
    builtGeneration_ = generation;
    if (parameterSet) {
        dialogInfo_ = std::make_unique<PhotoDialogInfo>(app_);
        auto* panel = new wxPanel(customPage_);
        settingsPanel_ = panel;
        customPage_->GetSizer()->Add(panel, 1, wxEXPAND);
        auto* top = new wxBoxSizer(wxVERTICAL);
        panel->SetSizer(top);
        // With no builder, or one that returns null, the panel stays empty but is still installed.
        if (build)
            if (wxSizer* generated = build(panel, dialogInfo_.get())) top->Add(generated, 0, wxEXPAND);
        panel->Layout();
        // The page's minimum follows the generated controls, so the notebook cannot be laid out
        // too small for them.
        customPage_->SetMinSize(customPage_->GetSizer()->GetMinSize());
    }
    RelayoutSidePanel();
}

// Leaves the building to SettingsPage and is not cut short for an unchanged set, so that Show can
// refresh the values. The layout is redone only when the controls themselves were made anew.
void SolteraMainFrame::BuildFilterSettingsPage(FilterParams* set, unsigned long long generation) {
    ClearBuiltPage();
    // The same set and generation only show the stored values again.
    const bool rebuilt = settingsPage_->Show(set, generation);
    builtSet_ = set;
    builtGeneration_ = generation;
    if (rebuilt) RelayoutSidePanel();
}

wxWindow* SolteraMainFrame::GetSettingsPanel() const {
    // A panel from the callback overload takes precedence over the one SettingsPage holds.
    return settingsPanel_ ? settingsPanel_ : settingsPage_->GetPanel();
}

PhotoDialogInfo* SolteraMainFrame::GetPhotoDialogInfo() const {
    if (dialogInfo_) return dialogInfo_.get();
    // Gives null when the settings page has no dialog info or one of another type; the factory
    // passed in the constructor makes PhotoDialogInfo objects.
    return dynamic_cast<PhotoDialogInfo*>(settingsPage_->GetDialogInfo());
}

// Fits the notebook to the larger of its two pages, then lets it use spare height for the presets.
// With pages 300 and 120 high the base is 340. A content height of 420 asks for 120 more, but if
// the box has only 80 to spare the minimum becomes 420.
void SolteraMainFrame::UpdateNotebookMinSize() {
    const wxSize page = customPage_->GetBestSize(), list = presets_->GetBestSize();
    wxSize min(std::max(std::max(page.x, list.x) + 10, notebook_->GetBestSize().x),
               std::max(page.y, list.y) + 40);
    notebook_->SetMinSize(min);
    int extra = presets_->GetContentHeight() - std::max(page.y, list.y);
    // Measured after the notebook has its base minimum, because the box's own minimum includes it.
    // A box smaller than its minimum gives a negative room, and the base then stands.
    const int room = filterBox_->GetSize().y - filterBox_->GetMinSize().y;
    extra = std::min(extra, room);
    if (extra >= 0) {
        min.y += extra;
        notebook_->SetMinSize(min);
    }
    const wxSize now = notebook_->GetSize();
    // A notebook already large enough is left alone, which avoids a needless relayout.
    if (now.x < min.x || now.y < min.y) RelayoutSidePanel();
}

void SolteraMainFrame::ShowTabletControls(bool show) {
    if (!pressureLabel_ || !pressureChoice_) return;
    // Lays out from the inside outwards: the box, the panel's rows, the panel itself and then the
    // sizer it shares with the canvas.
    brushBox_->Show(pressureRow_, show);
    brushBox_->Layout();
    leftSizer_->Layout();
    leftPanel_->Fit();
    // Replaces the old minimum in both directions, so hiding the row also gives its space back.
    leftPanel_->SetMinSize(leftPanel_->GetBestSize());
    mainSizer_->Layout();
}

void SolteraMainFrame::EnableControls(bool enable) {
    // The state is a flag, not a counter: one call with true undoes any number of calls with
    // false.
    if (enable == controlsEnabled_) return;
    controlsEnabled_ = enable;
    for (wxWindow* control : busy_) control->Enable(enable);
}

void SolteraMainFrame::SetDocumentTitle(const wxString* fileName) {
    if (fileName && !fileName->empty()) {
        SetProxyIcon(*fileName);
        // The title shows the name without its folder, so "pictures/cat.png" becomes "cat.png".
        // With no name the application's own title is used.
        SetTitle(wxFileName(*fileName).GetFullName());
    } else {
        SetTitle(app_.GetTitleWithBuild());
    }
}

void SolteraMainFrame::SetDocumentPath(const wxString& path) {
    SetDocumentTitle(&path);
}

void SolteraMainFrame::ShowToolBar(bool show, int bitmapSize) {
    // Compared before the toolbar is touched, since afterwards the two would agree. A toolbar
    // already shown keeps its bitmaps, so a new bitmapSize takes effect only after hiding it
    // first.
    const bool change = show != (GetToolBar() != nullptr);
    if (show && !GetToolBar()) ShowFrameToolBar(this, bitmapSize);
    if (!show && GetToolBar()) ShowFrameToolBar(this, 0);
    // The toolbar takes its height from the client area: the minimum and the size follow it, or
    // the side panel's last rows fall below the window's edge.
    if (change && filterBox_) RelayoutSidePanel();
    if (wxToolBar* tools = GetToolBar()) {
        wxMenuBar* bar = GetMenuBar();
        // A newly made toolbar knows nothing of the undo state, so its buttons copy it from the
        // menu items.
        for (const char* name : {"undo", "redo"}) {
            const int id = Id(name);
            if (bar && bar->FindItem(id)) tools->EnableTool(id, bar->IsEnabled(id));
        }
    }
}

void SolteraMainFrame::RelayoutSidePanel() {
    filterBox_->Layout();
    leftSizer_->Layout();
    const wxSize min = leftSizer_->GetMinSize(), now = leftPanel_->GetSize();
    // -1 marks a direction in which the panel already exceeds its need. A need of 300 by 520 in a
    // panel of 320 by 480 gives -1 and 520: the minimum width is kept and the minimum height
    // becomes 520.
    wxSize panelMin(min.x >= now.x ? min.x : -1, min.y >= now.y ? min.y : -1);
    if (panelMin.x != -1 || panelMin.y != -1) {
        leftPanel_->SetMinSize(wxSize(panelMin.x != -1 ? panelMin.x : leftPanel_->GetMinSize().x,
                                      panelMin.y != -1 ? panelMin.y : leftPanel_->GetMinSize().y));
        leftPanel_->SetSize(panelMin.x, panelMin.y, -1, -1, wxSIZE_USE_EXISTING);
    }
    bgPanel_->Layout();
    // On this platform the menu bar, toolbar and status bar lie inside the window, so the minimum is
    // one of the client area.
    SetMinClientSize(mainSizer_->GetMinSize());
    // The window grows only in a direction that is below the minimum, so a size the user has made
    // larger is kept.
    const wxSize client = GetClientSize(), minClient = mainSizer_->GetMinSize();
    if (client.x <= minClient.x || client.y <= minClient.y)
        SetClientSize(std::max(client.x, minClient.x), std::max(client.y, minClient.y));
    Layout();
}

// Hiding goes through the sizer, which then gives the panel's width to the canvas, the item with
// proportion 1. Both layouts are needed for the change to show without waiting for a resize.
void SolteraMainFrame::ToggleSidePanel() {
    sidePanelHidden_ = !sidePanelHidden_;
    mainSizer_->Show(leftPanel_, !sidePanelHidden_);
    bgPanel_->Layout();
    Layout();
}
