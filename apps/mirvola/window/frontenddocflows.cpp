// The application's document flows: opening (with the question about unsaved changes), the
// examples, saving, strokes, fill all, undo and redo, clearing, brush, opacity and blend settings.
#include "window/frontendapp.h"

#include "common/translation.h"
#include "image/kelimage.h"
#include "image/kelrle.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/browser.h"
#include "shell/deployment.h"
#include "shell/messagebox.h"
#include "shell/producttable.h"
#include "shell/saveoptions.h"
#include "shell/updatecheck.h"
#include "window/aboutbox.h"
#include "window/brushoutline.h"
#include "window/imagecanvas.h"
#include "window/imagefiledialogs.h"
#include "window/mainframe.h"
#include "window/navigator.h"
#include "window/scrolledcanvas.h"
#include "window/strokedata.h"

#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/utils.h>

// The engine hears of a size only when it differs from the last one sent, while the frame is told
// every time. brushSize_ starts at -1, so a first size of 0 or more is sent.
void FrontendApp::SetBrushSize(int size) {
    if (size != brushSize_) {
        brushSize_ = size;
        // Marks the cached outline and brush image as stale; GetBrushOutline fetches them again on
        // its next call. Without this the pointer would keep the old brush's shape.
        brushCurrent_ = false;
        RpcFunction& call = Call(EngineCall::SetBrushSize);
        call.SetInt("size", size);
        call.Call();
    }
    if (frame_) frame_->SetBrushSize(size, true);
}

// Works like SetBrushSize, with a repeated type ignored, but the frame is not informed.
void FrontendApp::SetBrushType(int type) {
    if (type == brushType_) return;
    brushType_ = type;
    brushCurrent_ = false;
    RpcFunction& call = Call(EngineCall::SetBrushType);
    call.SetInt("type", type);
    call.Call();
}

// Asks through the call that otherwise sets the type: type -1 is sent and the return value is
// taken as the count. brushType_ and the cached outline are left alone, so this counts as a query
// here.
int FrontendApp::GetBrushCount() {
    RpcFunction& call = Call(EngineCall::SetBrushType);
    call.SetInt("type", -1);
    call.Call();
    return call.GetReturnInt();
}

int FrontendApp::GetFilterCount() {
    RpcFunction& call = Call(EngineCall::GetNrFilters);
    call.Call();
    return call.GetReturnInt();
}

wxString FrontendApp::GetFilterName(int index) {
    RpcFunction& call = Call(EngineCall::GetFilterInfo);
    call.SetInt("nr", index);
    call.Call();
    return wxString::FromUTF8(call.GetResultString("name"));
}

// Blend mode -1 asks for the number of modes, which comes back in the result field "nr" and not as
// the return value.
int FrontendApp::GetBlendModeCount() {
    RpcFunction& call = Call(EngineCall::GetBlendModeInfo);
    call.SetInt("blendmode", -1);
    call.Call();
    return call.GetResultInt("nr");
}

wxString FrontendApp::GetBlendModeName(int index) {
    RpcFunction& call = Call(EngineCall::GetBlendModeInfo);
    call.SetInt("blendmode", index);
    call.Call();
    return Tr(call.GetResultString("name"));
}

// Returns a pointer that stays owned by this object and is valid only until the next refresh, so
// callers should fetch it anew instead of keeping it. It is null when the engine gave no usable
// brush. Before there is a connection, the cached value is returned without being marked current,
// so a later call still asks the engine.
KelRleOutline* FrontendApp::GetBrushOutline() {
    if (brushCurrent_ || !connection_) return brushOutline_.get();
    brushOutline_.reset();
    brushImage_.reset();
    RpcFunction& call = Call(EngineCall::GetBrush);
    call.Call();
    if (call.GetReturnBool()) {
        const char* segment = call.GetResultString("segment");
        const int w = call.GetResultInt("w"), h = call.GetResultInt("h");
        if (w > 0 && h > 0 && connection_->MapDataSegment(segment)) {
            // This image is only a view of the mapped segment. The pixels have to be copied before
            // UnmapDataSegment below, because the outline and GetBrushImage use them after the
            // mapping is gone.
            KelImage view(static_cast<u8*>(connection_->GetDataSegmentPointer(segment)), u32(w), u32(h),
                          u32(call.GetResultInt("colorformat")), call.GetResultInt("pitch"));
            auto copy = std::make_unique<KelImage>(view, true);
            if (copy->HasPixels()) {
                brushOutline_ = MakeBrushOutline(*copy);
                brushImage_ = std::move(copy);
            }
            connection_->UnmapDataSegment(segment);
        }
    }
    // Set even when no brush could be read, so a failure is not retried on each call; the next
    // change of size, type or opacity triggers a new attempt.
    brushCurrent_ = true;
    return brushOutline_.get();
}

// Calls GetBrushOutline only for its side effect of refreshing brushImage_. On a null return the
// three output values are not written. The pixels belong to brushImage_ and last until the next
// refresh.
const u8* FrontendApp::GetBrushImage(int* width, int* height, int* stride) {
    GetBrushOutline();
    if (!brushImage_) return nullptr;
    *width = int(brushImage_->width);
    *height = int(brushImage_->height);
    *stride = brushImage_->stride;
    return brushImage_->pixels;
}

void FrontendApp::SetOpacity(int percent) {
    RpcFunction& call = Call(EngineCall::SetOpacity);
    call.SetInt("opacity", percent);
    call.Call();
    // An opacity change also makes the cached brush stale, so the next GetBrushOutline reads it
    // from the engine again.
    brushCurrent_ = false;
    if (frame_) frame_->SetOpacity(percent);
    BuildPresetThumbnails();
}

// byUser separates a real change from merely setting the row: only then is the open document
// consolidated, are the thumbnails rebuilt and the canvas redrawn.
void FrontendApp::SetBlendMode(int row, bool byUser) {
    // Has to come before the new mode is sent below, so that the engine consolidates while the
    // former mode is still set.
    if (byUser && document_) Call(EngineCall::Consolidate).Call();
    blendRow_ = row;
    // The range check protects only the choice control; the row goes to the engine whatever its
    // value.
    if (frame_ && frame_->GetBlendModeChoice() && row >= 0 &&
        row < int(frame_->GetBlendModeChoice()->GetCount()))
        frame_->GetBlendModeChoice()->SetSelection(row);
    RpcFunction& call = Call(EngineCall::SetBlendMode);
    call.SetInt("blendmode", row);
    call.Call();
    if (byUser) {
        BuildPresetThumbnails();
        if (document_) RedrawCanvas();
    }
}

// True means the caller may go on and replace or close the document. Yes gives the result of
// SaveAs, so backing out of the save dialog also stops the caller; No continues, and Cancel
// returns false.
bool FrontendApp::QuerySaveChanges() {
    if (runDepth_ > 0) {
        // Only a close can ask while a filter runs: it is refused now and made again afterwards.
        closeAfterRun_ = true;
        return false;
    }
    RpcFunction& needSave = Call(EngineCall::NeedSave);
    needSave.Call();
    if (!needSave.GetReturnBool()) return true;
    const int answer = ShowMessageBox(Tr("Do you want to save the changes?"), GetTitleWithBuild(),
                                      wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxYES) return SaveAs();
    return answer == wxNO;
}

// Opens in two stages. Until the engine reports success, the old document handle and the event
// queue are kept, so a failed open leaves them in place, though filter 0 has already been selected
// by then.
bool FrontendApp::OpenFileByName(const wxString& path) {
    if (!wxFileName::FileExists(path)) {
        // Checked first, so a stale recent file keeps the current filter.
        ShowMessageBox(wxString::Format(Tr("Could not find file '%s'."), path), GetTitleWithBuild(),
                       wxOK | wxICON_ERROR);
        return false;
    }
    if (filterNr_ != 0) SelectFilter(0, false);
    wxBusyCursor busy;
    if (frame_) {
        frame_->SetStatusText(Tr("Opening file..."));
        frame_->ShowProgressGauge(true);
    }
    RpcFunction& open = Call(EngineCall::OpenDocument);
    open.SetBool("file", true);
    open.SetString("filename", path.utf8_str());
    open.Call();
    if (!open.GetResultBool("success")) {
        if (frame_) {
            frame_->SetStatusText(wxString());
            frame_->ShowProgressGauge(false);
        }
        ShowMessageBox(wxString::Format(Tr("Could not open file '%s'."), path), GetTitleWithBuild(),
                       wxOK | wxICON_ERROR);
        return false;
    }
    Queue().Clear(false);
    if (frame_) frame_->ShowProgressGauge(false);
    // The navigator must let go of the old proxy before it is destroyed on the next line, or it
    // would hold a dangling pointer.
    if (frame_) frame_->SetNavigatorImage(nullptr);
    // An explicit reset destroys the old proxy first. Assignment alone would build the new one
    // while the old one still existed.
    document_.reset();
    document_ = std::make_unique<ImageProxy>(*this, std::string(path.utf8_str()));
    document_->GetWidth();
    if (frame_) {
        frame_->SetNavigatorImage(document_.get());
        frame_->AddToRecentImages(path);
    }
    // Opacity and blend mode go back to 100 and row 0 for each opened document. document_ is
    // already set here, so the blend call also consolidates and redraws.
    SetOpacity(100);
    SetBlendMode(0, true);
    RpcFunction& info = Call(EngineCall::GetImageGuiInfo);
    info.Call();
    if (frame_) {
        frame_->ResetBlendMode();
        frame_->SetOpacity(100);
        frame_->SetDocumentPath(wxString::FromUTF8(info.GetResultString("name")));
        frame_->ZoomOriginalSize();
        frame_->SelectOriginalSizeEntry();
        frame_->SetStatusText(wxString());
        frame_->EnableSave(true);
        EnablePrint(true);
        frame_->EnableFilterPanel(true);
        frame_->SetViewMode(false);
    }
    // Forced, because filter 0 was normally selected before the open and would already be the
    // current one.
    SelectFilter(0, true);
    return true;
}

// An event whose payload is missing or not StringData is ignored.
void FrontendApp::OnOpenWithName(FAEvent& event) {
    if (const auto* name = dynamic_cast<const StringData*>(event.payload.get()))
        OpenFileByName(wxString::FromUTF8(name->text));
}

void FrontendApp::OnOpenWithoutName(FAEvent&) {
    if (!QuerySaveChanges()) return;
    wxFileName chosen;
    if (ShowOpenDialog(frame_, &chosen)) OpenFileByName(chosen.GetFullPath());
}

// Opens an example and then selects the filter whose English name equals the file's base name:
// "Oils.png" would look for "Oils". The comparison is exact, and without a match filter 0 stays
// selected.
void FrontendApp::OpenExample(int index) {
    if (index < 0 || index >= int(examples_.size())) return;
    if (!QuerySaveChanges()) return;
    const wxString path = examples_[size_t(index)];
    if (!OpenFileByName(path)) return;
    const wxString name = wxFileName(path).GetName();
    const int count = GetFilterCount();
    RpcFunction& info = Call(EngineCall::GetFilterInfo);
    for (int nr = 0; nr < count; ++nr) {
        info.SetInt("nr", nr);
        info.Call();
        if (name == wxString::FromUTF8(info.GetResultString("englishname"))) {
            SelectFilter(nr, false);
            return;
        }
    }
}

void FrontendApp::OnExamples(FAEvent& event) {
    OpenExample(event.data);
}

// Returns true only if the file was really saved; no document, or cancelling either dialog, gives
// false. QuerySaveChanges relies on this to hold back a close or an open.
bool FrontendApp::SaveAs() {
    if (!document_) return false;
    RpcFunction& suggested = Call(EngineCall::GetDefaultSaveFormat);
    suggested.Call();
    wxString extension = wxString::FromUTF8(suggested.GetReturnString());
    wxFileName name(wxString::FromUTF8(document_->GetName()));
    if (!ShowSaveDialog(frame_, &name, &extension)) return false;
    if (!ShowSaveOptions(GetTopWindow(), extension, false, nullptr)) return false;
    return SaveFile(name.GetFullPath(), extension);
}

bool FrontendApp::SaveFile(const wxString& path, const wxString& format) {
    wxBusyCursor busy;
    if (frame_) {
        frame_->SetStatusText(Tr("Saving File..."));
        frame_->ShowProgressGauge(true);
    }
    RpcFunction& save = Call(EngineCall::SaveDocument);
    save.SetString("name", path.utf8_str());
    save.SetString("format", format.utf8_str());
    save.Call();
    const bool saved = save.GetReturnBool();
    if (frame_) frame_->ShowProgressGauge(false);
    // The name is read back from the engine whether or not saving worked, so the proxy and the
    // frame show what the engine holds and not the requested path.
    RpcFunction& info = Call(EngineCall::GetImageGuiInfo);
    info.Call();
    const wxString name = wxString::FromUTF8(info.GetResultString("name"));
    if (document_) document_->SetName(std::string(name.utf8_str()));
    if (frame_) {
        frame_->SetDocumentPath(name);
        frame_->SetStatusText(wxString());
    }
    return saved;
}

void FrontendApp::OnSaveAs(FAEvent&) {
    SaveAs();
}

void FrontendApp::OnStroke(FAEvent& event) {
    const auto* s = dynamic_cast<const StrokeData*>(event.payload.get());
    if (!document_ || !s) return;
    RpcFunction& call = Call(EngineCall::Stroke);
    call.SetInt("x1", s->x1);
    call.SetInt("y1", s->y1);
    call.SetInt("x2", s->x2);
    call.SetInt("y2", s->y2);
    call.SetBool("startline", s->startline != 0);
    call.SetBool("invert", s->invert != 0);
    // Pressure drives radius and opacity separately, and a switched-off one gets a constant 255.
    // With pressures 128 and 200, radius on and opacity off, the radii are 128 and 200 and both
    // opacities 255.
    call.SetInt("radius1", tabletRadius_ ? s->pressure1 : 255);
    call.SetInt("radius2", tabletRadius_ ? s->pressure2 : 255);
    call.SetInt("opacity1", tabletOpacity_ ? s->pressure1 : 255);
    call.SetInt("opacity2", tabletOpacity_ ? s->pressure2 : 255);
    call.Call();
    // The engine answers with the rectangle the stroke changed, so only that part is refreshed and
    // not the whole canvas.
    const IntRect changed(call.GetResultInt("x"), call.GetResultInt("y"), call.GetResultInt("w"),
                          call.GetResultInt("h"));
    if (frame_ && frame_->GetNavigator()) frame_->GetNavigator()->RefreshImageRect(changed);
}

void FrontendApp::OnTabletRadius(FAEvent& event) {
    tabletRadius_ = event.flag;
}

void FrontendApp::OnTabletOpacity(FAEvent& event) {
    tabletOpacity_ = event.flag;
}

// The event's flag carries "invert", and any nonzero data sets "supmakedirty".
void FrontendApp::OnFillAll(FAEvent& event) {
    RpcFunction& call = Call(EngineCall::FillAll);
    call.SetBool("invert", event.flag);
    call.SetBool("supmakedirty", event.data != 0);
    call.SetBool("hard", false);
    call.Call();
    RedrawCanvas();
}

void FrontendApp::OnUndo(FAEvent&) {
    if (!document_) return;
    Call(EngineCall::Undo).Call();
    RedrawCanvas();
}

void FrontendApp::OnRedo(FAEvent&) {
    if (!document_) return;
    Call(EngineCall::Redo).Call();
    RedrawCanvas();
}

void FrontendApp::OnClearCanvas(FAEvent&) {
    Call(EngineCall::ClearCanvas).Call();
    if (frame_) frame_->ResetFilterSource();
    RedrawCanvas();
    // The restart is posted as an event instead of being run inside this handler, while painting
    // is disallowed at once.
    PostEvent("restartcurpreset");
    DisallowPainting();
}

void FrontendApp::OnResetNeedSave(FAEvent&) {
    Call(EngineCall::ResetNeedSave).Call();
}

void FrontendApp::OnOpacityChoice(FAEvent& event) {
    SetOpacity(event.data);
}

void FrontendApp::OnBlendModeChoice(FAEvent& event) {
    SetBlendMode(event.data, true);
}

// Going through SetBrushSize means a repeated size costs no engine call.
void FrontendApp::OnBrushSize(FAEvent& event) {
    SetBrushSize(event.data);
}

void FrontendApp::OnSelectBrush(FAEvent& event) {
    SetBrushType(event.data);
}

void FrontendApp::OnCanvasDraw(FAEvent&) {
    if (!frame_) return;
    // Both the canvas area and its canvas may be missing, in which case nothing is drawn.
    if (ImageCanvas* canvas = frame_->GetCanvasArea() ? frame_->GetCanvasArea()->GetCanvas() : nullptr)
        canvas->DrawContents();
}

void FrontendApp::OnHelp(FAEvent&) {
    ShowHelp();
}

void FrontendApp::OnSupport(FAEvent&) {
    OpenSupportPage(PRODUCT_SELF);
}

void FrontendApp::OnAbout(FAEvent&) {
    ShowAbout(*this, frame_, omApp::GetTitle(*this));
}

void FrontendApp::OnCheckForUpdate(FAEvent&) {
    CheckForUpdates(GetProductNameById(PRODUCT_SELF), GetVersion(), wxString::FromUTF8(BuildIdentifier));
}
