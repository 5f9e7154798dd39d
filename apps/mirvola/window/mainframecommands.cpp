// The main window's commands: each menu item, tool and control turns into a front-end event; the
// application's handler of that event does the work.
#include "frontendevents.h"
#include "imagecanvas.h"
#include "mainframe.h"
#include "mainframeapp.h"
#include "scrolledcanvas.h"
#include "windowids.h"

#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>

namespace {

int Id(const char* name) {
    return WindowIdRegistry::GetId(name);
}

} // namespace

void SolteraMainFrame::BindCommands() {
    // The returned handler keeps the bare pointer, so name must outlive the frame; string literals
    // do.
    auto postAtOnce = [this](const char* name) { return [this, name](wxCommandEvent&) { Post(name); }; };
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent& e) { Post("filterchoice", e.GetSelection()); },
        Id("filterchoice"));
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            // Painting is stopped at once by a direct call, not when the queue gets round to the
            // two events.
            app_.DisallowPainting();
            Post("updatedialogs", 0, false, 0);
            Post("restartcurpreset", 0, false, 0);
        },
        Id("filtersourcechoice"));
    Bind(wxEVT_MENU, postAtOnce("openwithoutname"), wxID_OPEN);
    Bind(wxEVT_MENU, postAtOnce("saveas"), wxID_SAVE);
    Bind(wxEVT_MENU, postAtOnce("about"), wxID_ABOUT);
    for (const char* name : {"check_for_update", "support", "undo", "redo", "clearcanvas"})
        Bind(wxEVT_MENU, postAtOnce(name), Id(name));
    // The entries go down from 100 percent in steps of ten: entry 0 posts 100, entry 3 posts 70.
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent& e) { Post("opacitychoice", 100 - 10 * e.GetSelection()); },
        Id("opacitychoice"));
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent& e) { Post("blendmodechoice", e.GetSelection()); },
        Id("blendmodechoice"));
    Bind(wxEVT_CHOICE, &SolteraMainFrame::OnPressureChoice, this, Id("pressurechoice"));
    // Tracking events are taken too, so the size follows the thumb during a drag; one move can
    // post several events.
    for (const wxEventTypeTag<wxScrollEvent>& kind :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
          wxEVT_SCROLL_CHANGED})
        Bind(
            kind, [this](wxScrollEvent& e) { Post("brushsize", e.GetPosition()); }, Id("brushsizeslider"));
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { ToggleSidePanel(); }, Id("hidesidebar"));
    // The two tools act on the canvas directly instead of posting. It is looked up at each click,
    // since there may be none.
    auto selectTool = [this](bool eraser) {
        return [this, eraser](wxCommandEvent&) {
            ImageCanvas* canvas = GetCanvasArea() ? GetCanvasArea()->GetCanvas() : nullptr;
            if (!canvas) return;
            canvas->SetEraserTool(eraser);
            canvas->UpdateCursor();
        };
    };
    Bind(wxEVT_RADIOBUTTON, selectTool(false), Id("selectbrush"));
    Bind(wxEVT_RADIOBUTTON, selectTool(true), Id("selecteraser"));
    Bind(wxEVT_BUTTON, postAtOnce("fillall"), Id("fillall"));
    Bind(wxEVT_MENU, postAtOnce("help"), wxID_HELP);
    // Close(false) sends a close event that can be vetoed, so Exit passes through OnClose and its
    // question.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { Close(false); }, wxID_EXIT);
    // The run of 50 ids must agree with the one BuildMenus reserves, kMaxExampleImages long.
    // Subtracting the first id gives the entry's index: the third example, with id examples + 2,
    // posts 2.
    const int examples = WindowIdRegistry::GetId("examples", 50);
    Bind(
        wxEVT_MENU, [this, examples](wxCommandEvent& e) { Post("examples", e.GetId() - examples); }, examples,
        examples + 49);
    Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &SolteraMainFrame::OnNotebookPage, this, Id("filtersettingsnotebook"));
    Bind(wxEVT_CLOSE_WINDOW, &SolteraMainFrame::OnClose, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (FrontendAppEvents* events = app_.Events()) events->ProcessPendingEvents();
    });
}

void SolteraMainFrame::OnPressureChoice(wxCommandEvent& event) {
    const int entry = event.GetSelection();
    // Entry 0 lets the pressure drive both size and opacity, 1 opacity alone, 2 size alone; any
    // other entry turns both off.
    const bool opacity = entry == 0 || entry == 1;
    const bool size = entry == 0 || entry == 2;
    Post("tablet_radius", 0, size);
    Post("tablet_opacity", 0, opacity);
    // The menu bar may have no such items.
    if (wxMenuBar* bar = GetMenuBar()) {
        const int opacityId = Id("tablet_opacity"), radiusId = Id("tablet_radius");
        wxMenuItem* item = bar->FindItem(opacityId);
        if (item && item->IsCheckable()) item->Check(opacity);
        item = bar->FindItem(radiusId);
        if (item && item->IsCheckable()) item->Check(size);
    }
}

void SolteraMainFrame::OnNotebookPage(wxBookCtrlEvent& event) {
    event.Skip();
    // Adding the pages while the window is built is no user's choice.
    if (constructing_) return;
    const int page = event.GetSelection();
    // Choosing a page other than the first while no settings page is built also posts a cancel,
    // ahead of the page event.
    if (page != 0 && !builtSet_) Post("filtercancel");
    Post("filtersettingsnotebook", page, false, 1);
}

void SolteraMainFrame::OnClose(wxCloseEvent& event) {
    // The question is asked even when the close cannot be vetoed; a cancel is then ignored.
    if (!app_.QuerySaveChanges() && event.CanVeto()) {
        event.Veto();
        return;
    }
    // The event is not skipped, so the toolkit's default handler does not destroy the frame; the
    // "quitapp" handler has to end the program.
    Post("quitapp");
}
