// A thin layer over the toolkit's sizers: each own sizer knows its parent (a window or another own
// sizer), remembers what was added to it and lays the chain out up to the window after every
// addition, so a panel being built never needs a layout call by hand. A registry of the live own
// sizers finds the own sizer of a toolkit sizer.
#pragma once

#include <wx/gbsizer.h>
#include <wx/sizer.h>

#include <vector>

class BaseSizer {
public:
    enum Kind { KindBox = 0, KindStaticBox = 1, KindGrid = 2 };

    virtual ~BaseSizer();
    virtual void Relayout();
    virtual int GetKind() const = 0;
    virtual wxSizer* GetWxSizer() = 0;

    // The own sizer whose toolkit part is object, or null.
    static BaseSizer* FromWxSizer(const wxObject* object);
    // The first window up the chain of parents, or null.
    static wxWindow* GetContainingWindow(wxObject* object);
    wxWindow* GetContainingWindow() { return GetContainingWindow(parent_); }

    // A window parent takes the sizer as its own (deleting a previous one); a sizer parent does not:
    // its owner adds the new sizer explicitly.
    void SetParent(wxObject* parent);
    wxObject* GetParent() const { return parent_; }
    const std::vector<wxObject*>& Children() const { return children_; }

protected:
    BaseSizer();
    void Remember(wxObject* item) { children_.push_back(item); }

private:
    wxObject* parent_ = nullptr;
    // The toolkit part, kept so that the registry is searched without virtual calls (a sizer being
    // destroyed may still be in it while its toolkit part deletes the sizers it holds).
    wxSizer* wxPart_ = nullptr;
    std::vector<wxObject*> children_; // not owned
};

class BoxSizer : public BaseSizer, public wxBoxSizer {
public:
    // orientation: wxHORIZONTAL or wxVERTICAL
    BoxSizer(wxObject* parent, int orientation);
    int GetKind() const override { return KindBox; }
    wxSizer* GetWxSizer() override { return this; }
    using BaseSizer::GetContainingWindow;

    // item: a toolkit sizer or a window; anything else is only remembered.
    void Add(wxObject* item, int proportion = 0, int flags = 0, int border = 0);
    void AddSpace(int width, int height, int proportion = 0, int flags = 0, int border = 0);
};

class StaticBoxSizer : public BaseSizer, public wxStaticBoxSizer {
public:
    // Also makes the framing box, labelled, in the parent's containing window.
    StaticBoxSizer(wxObject* parent, int orientation, const wxString& label);
    int GetKind() const override { return KindStaticBox; }
    wxSizer* GetWxSizer() override { return this; }
    using BaseSizer::GetContainingWindow;

    void Add(wxObject* item, int proportion = 0, int flags = 0, int border = 0);
};

class GridSizer : public BaseSizer, public wxGridBagSizer {
public:
    GridSizer(wxObject* parent, const wxString& name);
    int GetKind() const override { return KindGrid; }
    wxSizer* GetWxSizer() override { return this; }
    using BaseSizer::GetContainingWindow;
    const wxString& GetName() const { return name_; }

    // The column comes first.
    void Add(wxObject* item, int column, int row, int columnSpan = 1, int rowSpan = 1, int flags = 0,
             int border = 0);

private:
    wxString name_;
};
