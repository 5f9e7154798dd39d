// A bitmap button showing the chosen one of its icons; a press opens a column of all the icons
// over it to choose another (the side panel's brush chooser).
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class IconListCtrl : public wxBitmapButton {
public:
    IconListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize);
    ~IconListCtrl() override;

    // Takes the bitmap; answers its index.
    int AddIcon(wxBitmap* bitmap);
    const wxBitmap& GetIcon(int index) const { return *icons_[size_t(index)]; }
    int GetIconCount() const { return int(icons_.size()); }
    void SelectIcon(int index);
    int GetSelectedIcon() const { return selected_; }
    // Opens the chooser; pointer is the press point in this control's coordinates.
    void ShowChooser(const wxPoint& pointer);
    // The chooser open for this control, if any.
    wxWindow* GetChooser() const;

    virtual void OnSelect(int index);

private:
    void OnLeftDown(wxMouseEvent& event);
    void OnClick(wxCommandEvent& event);

    int selected_ = 0;
    int largestWidth_ = 0, largestHeight_ = 0;
    std::vector<std::unique_ptr<wxBitmap>> icons_;
    wxWeakRef<wxWindow> chooser_;
};
