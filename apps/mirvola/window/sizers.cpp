/*
 * Joins box, group box and grid sizers into a chain of parents that ends at a window. A
 * constructor registers the sizer and links it through SetParent; each Add hands the item to the
 * toolkit, remembers it and calls Relayout, which climbs the chain until a window can be resized.
 * The registry leads from a plain toolkit sizer back to the object that knows its parent.
 */
#include "window/sizers.h"

#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/window.h>

#include <algorithm>

namespace {

std::vector<BaseSizer*>& Registry() {
    static std::vector<BaseSizer*> registry;
    return registry;
}

wxStaticBox* MakeGroupBox(wxObject* parent, const wxString& label) {
    wxWindow* window = BaseSizer::GetContainingWindow(parent);
    return new wxStaticBox(window, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
}

} // namespace

BaseSizer::BaseSizer() {
    Registry().push_back(this);
}

BaseSizer::~BaseSizer() {
    std::erase(Registry(), this);
}

// A sizer still under construction has a null wxPart_; since null is turned away first, it can't
// be matched by mistake.
BaseSizer* BaseSizer::FromWxSizer(const wxObject* object) {
    if (!object) return nullptr;
    for (BaseSizer* sizer : Registry())
        if (sizer->wxPart_ == object) return sizer;
    return nullptr;
}

wxWindow* BaseSizer::GetContainingWindow(wxObject* object) {
    while (object) {
        if (auto* window = dynamic_cast<wxWindow*>(object)) return window;
        BaseSizer* own = FromWxSizer(object);
        if (!own) return nullptr;
        object = own->parent_;
    }
    return nullptr;
}

// This calls the virtual GetWxSizer, so it must run in the body of a derived constructor;
// BaseSizer's own constructor would be too early.
void BaseSizer::SetParent(wxObject* parent) {
    parent_ = parent;
    wxPart_ = GetWxSizer();
    if (auto* window = dynamic_cast<wxWindow*>(parent)) window->SetSizer(GetWxSizer(), true);
}

void BaseSizer::Relayout() {
    wxSizer* sizer = GetWxSizer();
    sizer->GetMinSize();
    auto* window = dynamic_cast<wxWindow*>(parent_);
    // A scrolling window keeps its outer size: FitInside sets only the virtual size, and the size
    // saved before is put back after the layout. Other windows are resized to fit their content.
    if (window && dynamic_cast<wxScrollHelperBase*>(window)) {
        const wxSize size = window->GetSize();
        sizer->FitInside(window);
        window->Layout();
        window->SetSize(size);
    } else if (window) {
        sizer->SetSizeHints(window);
        sizer->Fit(window);
    } else if (BaseSizer* own = FromWxSizer(parent_)) {
        own->Relayout();
    }
}

BoxSizer::BoxSizer(wxObject* parent, int orientation) : wxBoxSizer(orientation) {
    SetParent(parent);
}

void BoxSizer::Add(wxObject* item, int proportion, int flags, int border) {
    if (auto* sizer = dynamic_cast<wxSizer*>(item))
        wxBoxSizer::Add(sizer, proportion, flags, border);
    else if (auto* window = dynamic_cast<wxWindow*>(item))
        wxBoxSizer::Add(window, proportion, flags, border);
    Remember(item);
    Relayout();
}

// Unlike Add, this neither remembers the space nor lays out the chain, so the space takes effect
// with the next layout.
void BoxSizer::AddSpace(int width, int height, int proportion, int flags, int border) {
    wxBoxSizer::Add(width, height, proportion, flags, border);
}

StaticBoxSizer::StaticBoxSizer(wxObject* parent, int orientation, const wxString& label)
    : wxStaticBoxSizer(MakeGroupBox(parent, label), orientation) {
    SetParent(parent);
    // The framing box becomes the first entry of Children(), ahead of the items added later.
    Remember(GetStaticBox());
}

void StaticBoxSizer::Add(wxObject* item, int proportion, int flags, int border) {
    if (auto* sizer = dynamic_cast<wxSizer*>(item))
        wxStaticBoxSizer::Add(sizer, proportion, flags, border);
    else if (auto* window = dynamic_cast<wxWindow*>(item))
        wxStaticBoxSizer::Add(window, proportion, flags, border);
    Remember(item);
    Relayout();
}

GridSizer::GridSizer(wxObject* parent, const wxString& name) : wxGridBagSizer(0, 0), name_(name) {
    SetParent(parent);
}

void GridSizer::Add(wxObject* item, int column, int row, int columnSpan, int rowSpan, int flags, int border) {
    // The toolkit takes the row first, so the arguments are swapped: column 2, row 0 becomes (0,
    // 2).
    const wxGBPosition at(row, column);
    const wxGBSpan span(rowSpan, columnSpan);
    if (auto* sizer = dynamic_cast<wxSizer*>(item))
        wxGridBagSizer::Add(sizer, at, span, flags, border);
    else if (auto* window = dynamic_cast<wxWindow*>(item))
        wxGridBagSizer::Add(window, at, span, flags, border);
    Remember(item);
    Relayout();
}
