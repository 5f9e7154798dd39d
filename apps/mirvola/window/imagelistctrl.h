// A scrollable grid of thumbnails with a selection and a progress pie per item: the side panel's
// preset list. Items grow to fill the width but never shrink, so a small resize does not make every
// thumbnail be drawn again.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/control.h>
#include <wx/scrolbar.h>
#include <wx/weakref.h>

#include <memory>
#include <vector>

class KelImage;

class ImageListCtrl : public wxControl {
public:
    ImageListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~ImageListCtrl() override;

    void SetCount(int n);
    int GetCount() const { return count_; }
    void SetColumns(int n);
    int GetColumns() const { return columns_; }
    int GetGap() const { return gap_; }
    wxSize GetItemSize() const { return wxSize(itemWidth_, itemHeight_); }
    int GetContentHeight() const;
    int GetSelection() const { return selection_; }
    // Stored without an event.
    void SetSelection(int index) {
        selection_ = index;
        Refresh(false);
    }

    void SetItemImage(int index, const KelImage& image);
    // Shown centred on light grey.
    void SetItemBitmap(int index, const wxBitmap& bitmap);
    // A negative value hides the pie.
    void SetProgress(int index, double p);
    double GetProgress(int index) const { return progress_[size_t(index)]; }
    void SetItemLabel(int index, const wxString& label);
    // The bar's thumb position is the grid's scroll offset; its scrolling repaints the grid. Not owned.
    void SetScrollBar(wxScrollBar* bar);

    virtual void OnSelect(int index);
    // Every item bitmap was made anew (the item size changed) and is empty.
    virtual void OnItemsRecreated();

    // The item's top-left corner in the control, with the current scroll offset.
    wxPoint ItemOrigin(int index) const;

private:
    void Relayout();
    void ClearItems();
    int ScrollOffset() const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnBarScroll(wxScrollEvent& event);
    void Render(wxDC& dc);

    std::vector<std::unique_ptr<wxBitmap>> bitmaps_;
    std::vector<double> progress_;
    wxArrayString labels_;
    int itemWidth_ = 64, itemHeight_ = 64;
    wxWeakRef<wxScrollBar> bar_;
    std::unique_ptr<wxBitmap> back_;
    int count_ = 0;
    int gap_ = 10;
    int columns_ = 3;
    int selection_ = -1;
};
