// The canvas area: the canvas inside a splitter, a vertical scroll bar beside it and, below, the zoom
// choice and the horizontal scroll bar. The canvas does not scroll itself; the bars show where the
// view lies in the zoomed image, and the navigator's centre and scale are the truth they follow.
#pragma once

#include <wx/panel.h>
#include <wx/splitter.h>

class CanvasHost;
class ImageCanvas;
class nyScrollBar;
class wxChoice;
class wxScrollEvent;

class MySplitter : public wxSplitterWindow {
public:
    MySplitter(wxWindow* parent, bool compact);

protected:
    wxSize DoGetBestSize() const override;

private:
    bool compact_;
};

class ScrolledCanvas : public wxPanel {
public:
    static constexpr int kZoomSteps = 12;
    static constexpr int kFitToScreen = 5;
    static constexpr int kOriginalSize = 6;
    // The scale of a zoom step other than fit to screen.
    static double ZoomStepScale(int index);

    ScrolledCanvas(wxWindow* parent, CanvasHost* host, bool compact);

    CanvasHost* GetHost() const { return host_; }
    ImageCanvas* GetCanvas() const { return canvas_; }
    ImageCanvas* GetSecondCanvas() const { return second_; }
    nyScrollBar* GetHorizontalBar() const { return hbar_; }
    nyScrollBar* GetVerticalBar() const { return vbar_; }
    wxChoice* GetZoomChoice() const { return zoom_; }
    MySplitter* GetSplitter() const { return splitter_; }

    void SetSplitView(int state);
    int GetSplitState() const { return split_; }
    // Fractions of the zoomed image, from the scroll bars; either may be null.
    void GetViewCentre(double* x, double* y) const;
    void ScrollToCentre(double x, double y);
    void SetScrollArea(int width, int height);
    void SelectOriginalSize();
    int GetHorizontalPosition() const { return hpos_; }
    int GetVerticalPosition() const { return vpos_; }
    int GetScrollWidth() const { return scrollWidth_; }
    int GetScrollHeight() const { return scrollHeight_; }

    // Acts on the zoom step as the user's choice does.
    void ChooseZoomStep(int index);

private:
    void OnScaleChoice(wxCommandEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnSize(wxSizeEvent& event);

    CanvasHost* host_;
    int split_ = 0;
    MySplitter* splitter_ = nullptr;
    ImageCanvas* canvas_ = nullptr;
    ImageCanvas* second_ = nullptr;
    nyScrollBar* hbar_ = nullptr;
    nyScrollBar* vbar_ = nullptr;
    wxChoice* zoom_ = nullptr;
    int hpos_ = 0, vpos_ = 0;
    int scrollWidth_ = 10, scrollHeight_ = 10;
};
