// What the main window needs of the application: the event queue and the document (through the
// canvas host), the filter and blend-mode names for its choices, the brushes for the brush chooser,
// the painting switch and the question about unsaved changes. The program's application gives
// these; tests give their own.
#pragma once

#include "image/rect.h"
#include "image/types.h"

#include <wx/string.h>

class FrontendAppEvents;
class ImageProxy;
class KelImage;
class KelRleOutline;

class MainFrameApp {
public:
    virtual ~MainFrameApp() = default;
    virtual FrontendAppEvents* Events() = 0;
    virtual ImageProxy* Document() { return nullptr; }
    virtual KelRleOutline* GetBrushOutline() { return nullptr; }

    // The window title when no document is open.
    virtual wxString GetTitleWithBuild() = 0;
    virtual int GetFilterCount() = 0;
    virtual wxString GetFilterName(int index) = 0;
    virtual int GetBlendModeCount() = 0;
    virtual wxString GetBlendModeName(int index) = 0;

    // Whether the application's main window is set; it is not while that window is being built.
    virtual bool HasMainFrame() = 0;
    virtual void SetBrushSize(int size) = 0;
    virtual int GetBrushCount() = 0;
    virtual void SetBrushType(int index) = 0;
    // The grey mask of the selected brush, one byte a pixel; null when there is none.
    virtual const u8* GetBrushImage(int* width, int* height, int* stride) = 0;

    // Stops painting while a filter runs (and drops a pending permission to paint).
    virtual void DisallowPainting() = 0;
    // Asks about unsaved changes; false when the user cancels.
    virtual bool QuerySaveChanges() = 0;
    // A parameter name or item text of the settings page in the user's language; the application
    // asks the engine, which knows the filters' texts. By default the local table answers.
    virtual wxString TranslateParamText(const char* text);

    // Canvas input for the parameter controls that take it, every point in image pixels, and their
    // drawing over the canvas's back buffer in clip (window pixels). By default nobody takes it.
    virtual void CanvasMouseDown(IntPoint /*at*/, int /*button*/) {}
    virtual void CanvasDrag(IntPoint /*from*/, IntPoint /*to*/) {}
    virtual void CanvasMouseUp(IntPoint /*at*/) {}
    virtual void DrawCanvasOverlay(KelImage& /*back*/, const IntRect& /*clip*/) {}
};
