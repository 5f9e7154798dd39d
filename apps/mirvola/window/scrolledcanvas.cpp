/*
 * Lays out two canvases, two scroll bars and a zoom choice, and keeps the bars in step with the
 * host's view. A user's scroll goes from the bars through OnScroll to the host, and a zoom choice
 * goes through ChooseZoomStep to the host, both inside a draw hold. ScrollToCentre and
 * SetScrollArea work the other way and write positions and ranges into the bars. They share hpos_,
 * vpos_ and the size of the scroll area, which are combined with the canvas's current client size.
 */
#include "window/scrolledcanvas.h"

#include "common/translation.h"
#include "window/canvashost.h"
#include "window/imagecanvas.h"
#include "window/navigator.h"
#include "window/nyscrollbar.h"
#include "window/sizers.h"
#include "window/windowids.h"

#include <wx/choice.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

// The order is tied to kFitToScreen (5), kOriginalSize (6) and the arithmetic in ZoomStepScale, so
// a step inserted here means changing those too.
const char* const kZoomLabels[ScrolledCanvas::kZoomSteps] = {
    "16.6%", "20%",  "25%",  "33.3%", "50%", "Fit to Screen", "Original size (100%)",
    "200%",  "300%", "400%", "500%",  "600%"};

wxString ZoomLabel(int index) {
    const char* label = kZoomLabels[index];
    return wxString::FromUTF8(index == ScrolledCanvas::kFitToScreen || index == ScrolledCanvas::kOriginalSize
                                  ? Translate(label)
                                  : label);
}

} // namespace

MySplitter::MySplitter(wxWindow* parent, bool compact)
    : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, compact ? wxSize(100, 100) : wxSize(400, 300),
                       wxSP_3D, "splitter"),
      compact_(compact) {
    SetName("scrolledcancassplitter");
    // The panes are never unsplit by the user.
    Bind(wxEVT_SPLITTER_DOUBLECLICKED, [](wxSplitterEvent& event) { event.Veto(); });
}

wxSize MySplitter::DoGetBestSize() const {
    return compact_ ? wxSize(100, 100) : wxSize(400, 300);
}

// Steps below 5 shrink: index 0 gives 1/6 and index 4 gives 1/2. Steps above 6 enlarge: 7 gives 2
// and 11 gives 6. Index 5 has no fixed scale, so ChooseZoomStep handles fit to screen before it
// calls this.
double ScrolledCanvas::ZoomStepScale(int index) {
    if (index < kFitToScreen) return 1.0 / (6 - index);
    if (index == kOriginalSize) return 1.0;
    return index - 5;
}

ScrolledCanvas::ScrolledCanvas(wxWindow* parent, CanvasHost* host, bool compact)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN, "panel"), host_(host) {
    auto* hm = new BoxSizer(this, wxHORIZONTAL);
    auto* mhf = new BoxSizer(hm, wxVERTICAL);
    hm->Add(mhf, 1, wxEXPAND | wxALL, 5);
    auto* upper = new BoxSizer(mhf, wxHORIZONTAL);
    auto* lower = new BoxSizer(mhf, wxHORIZONTAL);
    mhf->Add(upper, 1, wxEXPAND, 5);
    mhf->Add(lower, 0, wxEXPAND, 5);

    vbar_ = new nyScrollBar(this, wxSB_VERTICAL);
    hbar_ = new nyScrollBar(this, wxSB_HORIZONTAL);

    splitter_ = new MySplitter(this, compact);
    second_ = new ImageCanvas(splitter_, this);
    canvas_ = new ImageCanvas(splitter_, this);
    // Position 0 puts the sash in the middle; second_ is the left pane.
    splitter_->SplitVertically(second_, canvas_, 0);
    split_ = 1;

    upper->Add(splitter_, 1, wxEXPAND, 5);
    // Centring adds nothing to a bar that fills the height (and the toolkit rejects the pair).
    upper->Add(vbar_, 0, wxEXPAND, 5);

    auto* label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(Translate("Preview zooming:")),
                                   wxDefaultPosition, wxDefaultSize, 0, "staticText");
    lower->Add(label, 0, wxALL, 5);
    wxArrayString items;
    for (int i = 0; i < kZoomSteps; ++i) items.Add(ZoomLabel(i));
    zoom_ = new wxChoice(this, WindowIdRegistry::GetId("scalechoice"), wxDefaultPosition, wxDefaultSize,
                         items, 0, wxDefaultValidator, "choice");
    zoom_->SetStringSelection(ZoomLabel(kOriginalSize));
    zoom_->SetSize(zoom_->GetBestSize());
    lower->Add(zoom_, 0, 0, 0);
    lower->Add(hbar_, 1, wxALIGN_CENTER, 0);
    // As wide as the vertical bar, so that the horizontal bar ends where the vertical one begins.
    const wxSize bar = vbar_->GetEffectiveMinSize();
    lower->AddSpace(bar.x, bar.x);

    zoom_->Bind(wxEVT_CHOICE, &ScrolledCanvas::OnScaleChoice, this);
    // One handler serves all these scroll events; it compares positions, so several events for one
    // movement act once.
    for (const wxEventTypeTag<wxScrollEvent>& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE,
          wxEVT_SCROLL_CHANGED}) {
        hbar_->Bind(type, &ScrolledCanvas::OnScroll, this);
        vbar_->Bind(type, &ScrolledCanvas::OnScroll, this);
    }
    Bind(wxEVT_SIZE, &ScrolledCanvas::OnSize, this);
    SetScrollArea(10, 10);
}

void ScrolledCanvas::SetSplitView(int state) {
    if (state != split_) {
        if (split_ == 0) {
            // Unsplit hides second_ without destroying it, so it has to be shown again before the
            // panes are split anew.
            second_->Show();
            splitter_->SplitHorizontally(second_, canvas_, 0);
        } else {
            splitter_->Unsplit(second_);
        }
    }
    split_ = state;
}

// With the thumb at 100, a canvas 400 wide and an area 1000 wide, x is (100 + 200) / 1000 = 0.3.
// ScrollToCentre with 0.3 leads back to 100.
void ScrolledCanvas::GetViewCentre(double* x, double* y) const {
    const wxSize c = canvas_->GetClientSize();
    if (x) *x = double(hbar_->GetThumbPosition() + c.x / 2) / scrollWidth_;
    if (y) *y = double(vbar_->GetThumbPosition() + c.y / 2) / scrollHeight_;
}

void ScrolledCanvas::ScrollToCentre(double x, double y) {
    if (!hbar_ || !vbar_) return;
    const wxSize c = canvas_->GetClientSize();
    // An image smaller than the canvas gives a negative position: width 200, canvas 400 and x 0.5
    // give -100. It is stored as such, and only the bar is held at 0.
    hpos_ = int(scrollWidth_ * x - c.x * 0.5);
    vpos_ = int(scrollHeight_ * y - c.y * 0.5);
    vbar_->SetThumbPosition(std::max(vpos_, 0));
    hbar_->SetThumbPosition(std::max(hpos_, 0));
    canvas_->InvalidateAll();
    if (host_)
        if (Navigator* navigator = host_->GetNavigator()) navigator->RefreshAll();
}

void ScrolledCanvas::SetScrollArea(int width, int height) {
    // The constructor makes both bars before the canvas, so this check covers them too.
    if (!canvas_) return;
    const wxSize c = canvas_->GetClientSize();
    // The toolkit takes no position below 0; one stored below 0 shows as 0.
    hbar_->SetScrollbar(std::max(hpos_, 0), c.x, width, c.x / 2, true);
    vbar_->SetScrollbar(std::max(vpos_, 0), c.y, height, c.y / 2, true);
    hbar_->Enable(width > c.x);
    vbar_->Enable(height > c.y);
    scrollWidth_ = width;
    scrollHeight_ = height;
}

void ScrolledCanvas::SelectOriginalSize() {
    // Setting the choice from code sends no choice event, so the host is not asked to zoom.
    zoom_->SetStringSelection(ZoomLabel(kOriginalSize));
}

void ScrolledCanvas::ChooseZoomStep(int index) {
    if (!host_ || index < 0 || index >= kZoomSteps) return;
    // The zoom renders the view more than once; the canvas shows only the last.
    canvas_->HoldDraw();
    if (index == kFitToScreen)
        host_->FitToScreen();
    else if (index == kOriginalSize)
        host_->ZoomOriginalSize();
    else
        host_->SetZoom(ZoomStepScale(index));
    canvas_->EndDrawHold();
}

void ScrolledCanvas::OnScaleChoice(wxCommandEvent& event) {
    ChooseZoomStep(event.GetSelection());
}

void ScrolledCanvas::OnScroll(wxScrollEvent& event) {
    event.Skip();
    const int h = hbar_->GetThumbPosition(), v = vbar_->GetThumbPosition();
    if (h == hpos_ && v == vpos_) return;
    canvas_->HoldDraw();
    // hpos_ and vpos_ still hold the old position during this call; the comparison with them tells
    // the host which direction moved.
    if (host_) host_->SyncNavigatorToCanvas(h != hpos_, v != vpos_);
    canvas_->EndDrawHold();
    hpos_ = h;
    vpos_ = v;
}

void ScrolledCanvas::OnSize(wxSizeEvent& event) {
    // The layout comes first because SetScrollArea reads the canvas's new client size.
    Layout();
    SetScrollArea(scrollWidth_, scrollHeight_);
    event.Skip();
}
