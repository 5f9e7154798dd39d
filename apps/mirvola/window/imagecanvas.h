// The window that shows the document and is painted on. Pointer movements with a button down become
// "stroke" events; the middle button or Space with a button pans; painting near the edge scrolls.
// Handlers only collect a dirty rectangle; the copy from the navigator's view and the blit run once
// per "canvasdraw" (DrawContents), as often as the application dispatches it.
#pragma once

#include "image/kelimage.h"
#include "image/rect.h"

#include <wx/window.h>

class CanvasHost;
class Navigator;
class ScrolledCanvas;

class ImageCanvas : public wxWindow {
public:
    static constexpr u32 kOutlineColour = 0x888888;
    static constexpr u32 kNoViewColour = 0x000000FF;

    ImageCanvas(wxWindow* parent, ScrolledCanvas* area);
    ~ImageCanvas() override;

    void SetNavigator(Navigator* navigator) { navigator_ = navigator; }
    Navigator* GetNavigator() const { return navigator_; }

    void SetHintText(const wxString& text, bool clearOnClick);
    void ClearHintText();
    bool HintShown() const { return hintShown_; }
    const wxString& HintText() const { return hint_; }
    void SetPaintingAllowed(bool allowed);
    bool PaintingAllowed() const { return paintingAllowed_; }
    void SetEraserTool(bool eraser) { eraserTool_ = eraser; }
    bool IsEraserTool() const { return eraserTool_; }
    // A rectangle narrower or lower than 1 pixel is ignored.
    void InvalidateRect(const IntRect& r);
    // Marks the whole canvas for rebuilding from the navigator's view.
    void InvalidateAll();
    void DrawContents();
    // While held, DrawContents waits; the last end posts one "canvasdraw" for everything collected.
    void HoldDraw() { ++drawHold_; }
    void EndDrawHold();
    int GetPressure();
    void UpdateCursor();

    const KelImage& BackBuffer() const { return back_; }
    bool IsDirty() const { return dirtyValid_; }
    const IntRect& DirtyRect() const { return dirty_; }
    bool IsPainting() const { return painting_ || erasing_; }
    bool IsPanning() const { return panning_; }
    int CursorSlot() const { return cursorSlot_; }

private:
    CanvasHost* Host() const;
    bool Ready() const;
    // The handlers, as the toolkit delivers them.
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMiddleDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnButtonUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnLeave(wxMouseEvent& event);
    void OnEnter(wxMouseEvent& event);

    void EndStroke(const wxPoint& at);
    void Capture();
    void InvalidateOutline();
    void DrawOutline();
    int StrokeInputPressure();

    ScrolledCanvas* area_;
    Navigator* navigator_ = nullptr;
    KelImage back_;
    IntRect dirty_{0, 0, 0, 0};
    bool dirtyValid_ = false;
    int drawHold_ = 0;

    bool panning_ = false, painting_ = false, erasing_ = false, eraserTool_ = false, startLine_ = false;
    bool paintingAllowed_ = true, outlineShown_ = false, pointerInside_ = false, tabletDetected_ = false;
    wxPoint last_{-1, -1};
    IntPoint previous_{0, 0};
    int previousPressure_ = 255;
    int cursorSlot_ = -1;
    double outlineScale_ = 1.0;
    // Where the outline was last drawn: a brush that changed size since must still be wiped there.
    IntRect outlineDrawn_{0, 0, 0, 0};
    // The time of the press that started the current or last line: GTK follows the second press of
    // a double click with a double-click event of the same time, which must not start another line.
    long lineStartTime_ = -1;

    wxString hint_;
    bool hintShown_ = false;
    bool hintClearsOnClick_ = true;
};
