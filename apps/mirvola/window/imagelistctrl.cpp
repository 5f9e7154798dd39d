/*
 * Lays out a grid of thumbnails, each with an optional progress pie and label, and paints it
 * through a back buffer. bitmaps_, progress_ and labels_ run in parallel and hold count_ entries,
 * which SetCount keeps true. Relayout derives the item size from the window's width; when items
 * grow it replaces their bitmaps with blank ones and calls OnItemsRecreated, so that a subclass
 * can have them filled again. The scroll position is not stored here but read from the attached
 * bar whenever something is drawn or clicked.
 */
#include "window/imagelistctrl.h"

#include "window/imagedraw.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

ImageListCtrl::ImageListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxControl(parent, id, pos, size, wxBORDER_NONE, wxDefaultValidator, "control") {
    // The back buffer covers every pixel, so the toolkit must not clear the window first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ImageListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &ImageListCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &ImageListCtrl::OnLeftDown, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
}

ImageListCtrl::~ImageListCtrl() {
    // Unbinds the handlers, so that the bar cannot call into a destroyed control.
    SetScrollBar(nullptr);
}

// The division is cut, so 1 is added for the last row: 7 items in 3 columns make 7 / 3 + 1 = 3
// rows, and with a gap of 4 and items 60 high the content is 4 + 3 * 64 = 196.
int ImageListCtrl::GetContentHeight() const {
    return gap_ + (count_ / columns_ + 1) * (gap_ + itemHeight_);
}

void ImageListCtrl::SetCount(int n) {
    if (n < 0) n = 0;
    const size_t size = size_t(n);
    if (size < bitmaps_.size()) {
        bitmaps_.resize(size);
        progress_.resize(size);
        labels_.resize(size);
    }
    while (bitmaps_.size() < size) {
        bitmaps_.push_back(std::make_unique<wxBitmap>(itemWidth_, itemHeight_));
        // A negative progress means that no pie is drawn.
        progress_.push_back(-1.0);
        labels_.Add(wxString());
    }
    count_ = n;
    // A selection that falls off the end is dropped without a call to OnSelect.
    if (selection_ >= count_) selection_ = -1;
    Relayout();
    // Blanks the items that were kept as well, so their images have to be set again.
    ClearItems();
    Refresh();
}

void ImageListCtrl::SetColumns(int n) {
    // Relayout and the hit test divide by this, so it must not be 0.
    columns_ = n < 1 ? 1 : n;
    Relayout();
    Refresh();
}

void ImageListCtrl::ClearItems() {
    for (auto& bitmap : bitmaps_) {
        wxMemoryDC dc(*bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
    }
}

void ImageListCtrl::Relayout() {
    const wxSize size = GetClientSize();
    // The width of one column with its gap: a client width of 304, a gap of 4 and 3 columns give
    // 100, so items can be 96 wide.
    const int c = (size.x - gap_) / columns_;
    bool resized = false;
    // Grow only when a whole item width more fits: an item between c - gap and c wide must stay,
    // or every small resize would shrink the items and make all thumbnails be drawn again.
    if (itemWidth_ < c - gap_) {
        const int w = c - gap_;
        // In whole numbers: the same ratio in floating point can fall just short (90 -> 98 gave 97).
        itemHeight_ = int(static_cast<long long>(w) * itemHeight_ / itemWidth_);
        // Set after the height, which is worked out from the old width.
        itemWidth_ = w;
        resized = true;
    }
    const int content = GetContentHeight();
    if (bar_) {
        // Position 0 puts the list back at the top on each relayout.
        bar_->SetScrollbar(0, size.y, content, size.y);
        bar_->Enable(content >= size.y);
    }
    if (resized) {
        for (auto& bitmap : bitmaps_) bitmap = std::make_unique<wxBitmap>(itemWidth_, itemHeight_);
        ClearItems();
        // Called when the blank bitmaps are in place, so that images set from the override land in
        // the new ones.
        OnItemsRecreated();
    }
}

void ImageListCtrl::SetItemImage(int index, const KelImage& image) {
    std::unique_ptr<wxBitmap> bitmap(ImageToBitmap(image));
    if (bitmap) SetItemBitmap(index, *bitmap);
}

// Centres the bitmap, so a larger one loses both edges equally: 128 wide in an item of 96 is drawn
// from -16. The index must be below count_, as nothing checks it here.
void ImageListCtrl::SetItemBitmap(int index, const wxBitmap& bitmap) {
    wxMemoryDC dc(*bitmaps_[size_t(index)]);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.DrawBitmap(bitmap, (itemWidth_ - bitmap.GetWidth()) / 2, (itemHeight_ - bitmap.GetHeight()) / 2);
    dc.SelectObject(wxNullBitmap);
    Refresh();
}

// A smaller p is ignored while a pie is shown, so going from 0.5 to 0.2 changes nothing; a
// negative p has to remove the pie first.
void ImageListCtrl::SetProgress(int index, double p) {
    double& q = progress_[size_t(index)];
    // Redraw only for a degree's worth of growth or when the pie comes or goes.
    if (p - q <= 1.0 / 360 && (q < 0 || p >= 0)) return;
    // Stored only when redrawn, so small steps add up: three of 0.001 make 0.003, which passes 1 /
    // 360. Update then paints at once, even if the caller stays busy.
    q = p;
    Refresh();
    Update();
}

void ImageListCtrl::SetItemLabel(int index, const wxString& label) {
    labels_[size_t(index)] = label;
    Refresh();
}

void ImageListCtrl::SetScrollBar(wxScrollBar* bar) {
    // Every kind of scroll notice the bar sends.
    static const wxEventTypeTag<wxScrollEvent> kinds[] = {
        wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
        wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
        wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED};
    // Detaches from the old bar first, so that only one bar drives the list and binding the same
    // one again does not double its handlers.
    if (bar_)
        for (const auto& kind : kinds) bar_->Unbind(kind, &ImageListCtrl::OnBarScroll, this);
    bar_ = bar;
    if (!bar_) return;
    for (const auto& kind : kinds) bar_->Bind(kind, &ImageListCtrl::OnBarScroll, this);
    Relayout();
}

void ImageListCtrl::OnBarScroll(wxScrollEvent& event) {
    Refresh();
    event.Skip();
}

void ImageListCtrl::OnSelect(int) {}
void ImageListCtrl::OnItemsRecreated() {}

int ImageListCtrl::ScrollOffset() const {
    return bar_ ? bar_->GetThumbPosition() : 0;
}

// Takes the scroll offset off the row position; OnLeftDown adds it back to find the row.
wxPoint ImageListCtrl::ItemOrigin(int index) const {
    const int column = index % columns_, row = index / columns_;
    return wxPoint(gap_ + column * (itemWidth_ + gap_), gap_ + row * (itemHeight_ + gap_) - ScrollOffset());
}

void ImageListCtrl::OnLeftDown(wxMouseEvent& event) {
    int column = event.GetX() / (itemWidth_ + gap_);
    // A click to the right of the last column counts for that column.
    if (column > columns_ - 1) column = columns_ - 1;
    const int row = (event.GetY() + ScrollOffset()) / (itemHeight_ + gap_);
    const int index = column + row * columns_;
    // Division cuts towards zero, so an x of -5 would give column 0; negative positions need a
    // test of their own.
    if (event.GetX() < 0 || event.GetY() + ScrollOffset() < 0 || index >= count_) return;
    const int before = selection_;
    selection_ = index;
    Refresh();
    // Clicking the selected item again does not call the hook.
    if (selection_ != before) OnSelect(selection_);
}

void ImageListCtrl::OnSize(wxSizeEvent& event) {
    // The old buffer has the wrong size now. While the control is hidden none is made, and OnPaint
    // creates it when first needed.
    back_.reset();
    if (IsShownOnScreen() && GetClientSize().x > 0 && GetClientSize().y > 0)
        back_ = std::make_unique<wxBitmap>(GetClientSize());
    Relayout();
    Refresh();
    event.Skip();
}

void ImageListCtrl::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    if (!back_ && IsShownOnScreen() && size.x > 0 && size.y > 0) back_ = std::make_unique<wxBitmap>(size);
    if (!back_) return;
    {
        // The inner block ends the memory DC before back_ is drawn, since a bitmap should not be
        // drawn while selected into another DC.
        wxMemoryDC memory(*back_);
        Render(memory);
    }
    dc.DrawBitmap(*back_, 0, 0);
}

void ImageListCtrl::Render(wxDC& dc) {
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    const int scroll = ScrollOffset();
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    if (selection_ >= 0 && count_ > 0) {
        const int column = selection_ % columns_, row = selection_ / columns_;
        dc.SetBrush(wxBrush(highlight));
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Drawn before the items and half a gap larger on each side, so that with a gap of 4 a
        // frame of 2 pixels shows around the selected one.
        dc.DrawRectangle(gap_ / 2 + column * (itemWidth_ + gap_),
                         row * (itemHeight_ + gap_) + gap_ / 2 - scroll, itemWidth_ + gap_,
                         itemHeight_ + gap_);
    }
    dc.SetBrush(wxBrush(highlight));
    dc.SetPen(wxPen(highlight, 1));
    wxFont font = *wxNORMAL_FONT;
    font.SetPointSize(std::max(7, font.GetPointSize() - 2));
    dc.SetFont(font);
    for (int i = 0; i < count_; ++i) {
        const int column = i % columns_, row = i / columns_;
        const int x = gap_ + column * (itemWidth_ + gap_), y = gap_ + row * (itemHeight_ + gap_) - scroll;
        dc.DrawBitmap(*bitmaps_[size_t(i)], x, y);
        const double p = progress_[size_t(i)];
        if (p >= 0) {
            dc.SetClippingRegion(x, y, itemWidth_, itemHeight_);
            // The end angle turns clockwise from the top as p grows: 0.25 gives 90 - 90 = 0.
            dc.DrawEllipticArc(x, y, itemWidth_, itemHeight_, 90, 90 - 360 * p);
            dc.DestroyClippingRegion();
        }
        if (!labels_[size_t(i)].empty()) {
            const wxSize text = dc.GetTextExtent(labels_[size_t(i)]);
            // Drawn after the bitmap and the pie, so that the label stays readable along the
            // item's bottom edge.
            dc.DrawText(labels_[size_t(i)], x, y + itemHeight_ - text.y);
        }
    }
}
