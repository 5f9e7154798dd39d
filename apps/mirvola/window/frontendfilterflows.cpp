// The application's filter flows: choosing a filter, running it with a preset or the user's values,
// the preset thumbnails, the settings pages, parameter changes and preview mode.
#include "window/frontendapp.h"

#include "common/translation.h"
#include "image/kelimage.h"
#include "rpc/rpcfunction.h"
#include "window/imagecanvas.h"
#include "window/imagechoice.h"
#include "window/imagedraw.h"
#include "window/mainframe.h"
#include "window/navigator.h"
#include "window/scrolledcanvas.h"
#include "window/windowids.h"

#include <wx/utils.h>

namespace {

// Null when there is no frame or no canvas area, so callers test one pointer instead of three.
ImageCanvas* CanvasOf(SolteraMainFrame* frame) {
    ScrolledCanvas* area = frame ? frame->GetCanvasArea() : nullptr;
    return area ? area->GetCanvas() : nullptr;
}

// The returned pointer refers to the text held in keep, so the caller's String must outlive the
// use of it. Without a parameter set the text is empty.
const char* ValuesText(const ParamSet& params, String& keep) {
    keep = params.Get() ? params.Get()->ToText() : String();
    return keep.Text();
}

} // namespace

// The flag is stored even without a window; canvas and controls follow it where they exist.
void FrontendApp::SetPaintingAllowed(bool allowed) {
    paintingAllowed_ = allowed;
    if (ImageCanvas* canvas = CanvasOf(frame_)) canvas->SetPaintingAllowed(allowed);
    if (frame_) frame_->EnableControls(allowed);
}

void FrontendApp::DisallowPainting() {
    // An "allowpainting" still waiting from earlier thumbnail work would otherwise switch painting
    // back on in the middle of the new job.
    Queue().RemoveById(WindowIdRegistry::GetId("allowpainting"));
    SetPaintingAllowed(false);
}

void FrontendApp::AllowPainting() {
    SetPaintingAllowed(true);
}

void FrontendApp::ShowFilteringStatus() {
    if (!frame_) return;
    const wxString text = Tr("Filtering, please wait...");
    frame_->SetStatusText(text);
    frame_->ShowProgressGauge(true);
    if (document_)
        if (ImageCanvas* canvas = CanvasOf(frame_)) canvas->SetHintText(text, false);
}

void FrontendApp::ClearFilteringStatus() {
    if (!frame_) return;
    frame_->SetStatusText(wxString());
    frame_->ShowProgressGauge(false);
    if (ImageCanvas* canvas = CanvasOf(frame_)) canvas->SetHintText(wxString(), false);
}

void FrontendApp::ShowParamsPage() {
    if (frame_) frame_->BuildFilterSettingsPage(params_.Get(), params_.GetGeneration());
}

void FrontendApp::RedrawCanvas() {
    if (!frame_) return;
    if (Navigator* navigator = frame_->GetNavigator()) navigator->RefreshAll();
}

// Switches to filter nr: fetches its parameters, rebuilds the settings page, resets the preset
// state and then runs it. Choosing the current filter again does nothing unless forced. A negative
// nr goes through the same reset but asks for no preset count and runs nothing.
void FrontendApp::SelectFilter(int nr, bool force) {
    if (!force && nr == filterNr_) return;
    if (frame_) {
        if (nr == 0) frame_->ResetFilterSource();
        frame_->EnableFilterSource(nr != 0);
    }
    {
        RpcFunction& query = Call(EngineCall::QueryFilter);
        query.SetInt("filternr", nr);
        query.SetInt("presetnr", -1);
        query.Call();
        FilterParamsAnswer answer;
        answer.hasParams = query.GetResultBool("hasparams");
        if (answer.hasParams) {
            answer.description = query.GetResultString("paramdescription");
            answer.values = query.GetResultString("paramvalues");
            answer.guiStatus = query.GetResultString("guistatus");
        }
        // Replaced even when the filter has no parameters, so the previous filter's set does not
        // stay behind; the page is built from the new set right after.
        params_.Replace(MakeFilterParams(answer));
    }
    ShowParamsPage();
    wxRenderingCursor busy;
    if (frame_) frame_->SelectFilterEntry(nr);
    ShowFilteringStatus();
    // RunFilter and BuildPresetThumbnails read filterNr_ and presetCount_, so both must be set
    // before the run below.
    filterNr_ = nr;
    presetCount_ = 0;
    if (nr >= 0) {
        RpcFunction& info = Call(EngineCall::GetFilterInfo);
        info.SetInt("nr", nr);
        info.Call();
        presetCount_ = info.GetResultInt("presets");
    }
    if (frame_) {
        frame_->SetPresetCount(presetCount_);
        frame_->SetPresetSelection(0);
    }
    // With -1 here the coming run of preset 0 counts as a change: it cannot take RunFilter's early
    // return, and it loads that preset's default blend mode.
    presetNr_ = -1;
    presetApplied_ = false;
    // On the custom page the filter runs with the values of its parameter set (-1); otherwise it
    // starts with its first preset.
    if (nr >= 0) RunFilter(frame_ && frame_->IsCustomPageSelected() ? -1 : 0, false);
    ClearFilteringStatus();
    if (document_ && !hintShown_) {
        if (ImageCanvas* canvas = CanvasOf(frame_)) canvas->SetHintText(Tr("Paint here."), true);
        hintShown_ = true;
    }
    if (frame_) frame_->UpdateNotebookMinSize();
}

// Runs the current filter on the full picture. A preset of 0 or more loads that preset's values
// first, while -1 keeps the values in params_. Painting is off from the start and comes back here
// only if the run finishes; a cancelled run leaves that to AfterCancelledRun.
void FrontendApp::RunFilter(int preset, bool force) {
    DisallowPainting();
    if (filterNr_ < 0) return;
    Call(EngineCall::Consolidate).Call();
    if (!force && preset >= 0 && preset == presetNr_ && presetApplied_) {
        // The preset shown already: nothing reruns, so the window must not stay disabled.
        ClearFilteringStatus();
        AllowPainting();
        return;
    }
    if (frame_) frame_->SetPresetSelection(preset);
    wxRenderingCursor busy;
    ShowFilteringStatus();
    // Only a change of preset brings in its default blend mode. With presetNr_ at 2, a forced run
    // of preset 2 keeps the blend mode in use, while a run of preset 3 replaces it.
    if (preset >= 0 && preset != presetNr_) {
        RpcFunction& query = Call(EngineCall::QueryFilter);
        query.SetInt("filternr", filterNr_);
        query.SetInt("presetnr", preset);
        query.Call();
        SetBlendMode(query.GetResultInt("defaultblendmode"), false);
    }
    // Set before the thumbnails are built, because they draw this preset with the current blend
    // mode and the others with their defaults.
    presetNr_ = preset;
    if (preset >= 0) {
        BuildPresetThumbnails();
        // Asked again because BuildPresetThumbnails uses the same query for its own presets and
        // leaves the last one's answer in it.
        RpcFunction& query = Call(EngineCall::QueryFilter);
        query.SetInt("filternr", filterNr_);
        query.SetInt("presetnr", preset);
        query.Call();
        if (query.GetResultBool("hasparams") && params_.Get()) {
            params_.Get()->LoadText(query.GetResultString("paramvalues"));
            params_.ApplyStates(query.GetResultString("guistatus"));
        }
        // New values, and a new set when the states changed: no control may keep the old one.
        ShowParamsPage();
    }
    String values;
    // The arguments are set on the same call object that CallSelectFilter fetches and runs. The
    // thumbnails have used it with scaled on and full off, so both are set anew here.
    RpcFunction& select = Call(EngineCall::SelectFilter);
    select.SetInt("nr", filterNr_);
    select.SetBool("scaled", false);
    select.SetBool("full", true);
    select.SetBool("workonresult", frame_ && frame_->GetFilterSource() == 1);
    select.SetString("paramvalues", ValuesText(params_, values));
    const bool cancelled = CallSelectFilter();
    // A cancelled run leaves this false, so choosing the same preset again reruns it instead of
    // taking the early return.
    presetApplied_ = !cancelled;
    if (!cancelled) {
        RedrawCanvas();
        if (frame_) frame_->RefreshPresetList(false);
        ClearFilteringStatus();
        AllowPainting();
        PostEvent("filteringdone", filterNr_, false, nullptr, 100);
    } else {
        AfterCancelledRun();
    }
}

// Runs the SelectFilter call with the arguments the caller has set; true means the run was
// cancelled. runDepth_ counts runs that are inside one another.
bool FrontendApp::CallSelectFilter() {
    RpcFunction& select = Call(EngineCall::SelectFilter);
    ++runDepth_;
    select.Call();
    --runDepth_;
    // A close asked for during a run waits until the outermost run has returned. CallAfter puts it
    // off further, until the callers of this method, which still use the frame, are done too.
    if (runDepth_ == 0 && closeAfterRun_) {
        closeAfterRun_ = false;
        CallAfter([this] {
            if (frame_) frame_->Close();
        });
    }
    return select.GetReturnBool();
}

// Decides who finishes the job by looking through the queue without removing anything. A waiting
// "presets" wins over a waiting "saveas", so no extra restart is posted for the two together. With
// just "filtercancel" waiting neither flag is set and the window is released at once.
void FrontendApp::AfterCancelledRun() {
    // A newer filter command finishes the job itself, and quitting needs no window.
    bool rerun = false, laterRerun = false;
    for (int i = 0; i < Queue().Count(); ++i) {
        const std::string name = WindowIdRegistry::GetName(Queue().At(i).id);
        rerun |=
            name == "filterchoice" || name == "presets" || name == "restartcurpreset" || name == "quitapp";
        laterRerun |= name == "saveas" || name == "openwithoutname";
    }
    if (rerun) return;
    if (laterRerun) {
        // Saving or a file dialog stopped it; once that is done (or cancelled) the preview is
        // finished. An open that succeeds empties the queue and runs the new picture's filter.
        PostEvent("restartcurpreset");
        return;
    }
    // Stopped on purpose, or the run failed (no document, no worker): rerunning would only fail
    // again, so the window goes back to work on what the run left.
    ClearFilteringStatus();
    AllowPainting();
}

// Runs each preset of the filter at thumbnail size and hands the result to the frame. The engine's
// blend mode is changed along the way and put back at the end.
void FrontendApp::BuildPresetThumbnails() {
    if (!frame_) return;
    DisallowPainting();
    if (filterNr_ < 0) return;
    // Stays set for the whole loop of runs. The early returns lie before it, so it cannot be left
    // on by them.
    mustCancelNever_ = true;
    const bool gaugeShown = frame_->IsProgressGaugeShown();
    frame_->ShowProgressGauge(false);
    const wxSize size = frame_->GetThumbnailSize();
    // The view at the thumbnail size makes the engine's preview images that size.
    KelImage* view = LockImage(IMAGE_SCALED_FILTERED, size.x, size.y);
    RpcFunction& query = Call(EngineCall::QueryFilter);
    RpcFunction& blend = Call(EngineCall::SetBlendMode);
    RpcFunction& select = Call(EngineCall::SelectFilter);
    for (int i = 0; i < presetCount_; ++i) {
        frame_->SetProgressItem(i);
        query.SetInt("filternr", filterNr_);
        query.SetInt("presetnr", i);
        query.Call();
        const String values = query.GetResultString("paramvalues");
        // The current preset is drawn with the blend mode in use, the others with their own
        // defaults. With presetNr_ at 2 and blendRow_ at 5, preset 2 gets 5 and preset 3 its
        // default.
        blend.SetInt("blendmode", i == presetNr_ ? blendRow_ : query.GetResultInt("defaultblendmode"));
        blend.Call();
        select.SetInt("nr", filterNr_);
        select.SetInt("preset", i);
        select.SetBool("scaled", true);
        select.SetBool("full", false);
        select.SetBool("workonresult", frame_->GetFilterSource() == 1);
        select.SetString("paramvalues", values.Text());
        CallSelectFilter();
        // Previews the engine replaced meanwhile took the view with them: take the new ones.
        if (GetImageLockCount(IMAGE_SCALED_FILTERED) == 0)
            view = LockImage(IMAGE_SCALED_FILTERED, size.x, size.y);
        if (view) frame_->SetPresetThumbnail(i, *view);
        frame_->SetProgressItem(-1);
        // The list may hold fewer entries than presetCount_, so the index is checked first.
        if (i < frame_->GetPresetList()->GetCount()) frame_->GetPresetList()->SetProgress(i, -1);
        frame_->RefreshPresetList(true);
    }
    // The loop leaves the engine on the last preset's blend mode; without this the full run that
    // follows would use it.
    blend.SetInt("blendmode", blendRow_);
    blend.Call();
    frame_->SetProgressItem(-1);
    UnlockImage(IMAGE_SCALED_FILTERED);
    // A blendRow_ of -1 names no mode of its own, so the engine gets the current preset's default
    // instead.
    if (blendRow_ == -1 && presetNr_ >= 0) {
        query.SetInt("filternr", filterNr_);
        query.SetInt("presetnr", presetNr_);
        query.Call();
        blend.SetInt("blendmode", query.GetResultInt("defaultblendmode"));
        blend.Call();
    }
    mustCancelNever_ = false;
    // RunFilter has shown the gauge before calling here and still needs it, so the earlier state
    // is restored rather than the gauge left hidden.
    frame_->ShowProgressGauge(gaugeShown);
    // Painting comes back through the queue, not at once, so a DisallowPainting that follows soon
    // enough can still take the event away.
    PostEvent("allowpainting", 0, true, nullptr, 10);
}

void FrontendApp::OnFilterChoice(FAEvent& event) {
    SelectFilter(event.data, event.flag);
}

void FrontendApp::OnPresets(FAEvent& event) {
    RunFilter(event.data, false);
}

// Forcing gets past the early return for a preset already applied. As the preset number does not
// change, the blend mode stays; with -1 the user's values run again.
void FrontendApp::OnRestartCurPreset(FAEvent&) {
    RunFilter(presetNr_, true);
}

void FrontendApp::OnUpdateThumbnails(FAEvent&) {
    BuildPresetThumbnails();
}

// Page 0 shows the presets: the engine is asked which one the current values match, and the
// thumbnails are rebuilt around it. Without parameters or a filter the match stays -1. On another
// page presetNr_ becomes -1, so later restarts use the user's values.
void FrontendApp::OnFilterSettingsNotebook(FAEvent& event) {
    if (event.data == 0) {
        int match = -1;
        if (params_.Get() && filterNr_ >= 0) {
            String values;
            RpcFunction& matchPreset = Call(EngineCall::MatchPreset);
            matchPreset.SetInt("nr", filterNr_);
            matchPreset.SetString("paramvalues", ValuesText(params_, values));
            matchPreset.Call();
            match = matchPreset.GetReturnInt();
        }
        presetNr_ = match;
        if (frame_) frame_->SetPresetSelection(match);
        BuildPresetThumbnails();
    } else {
        presetNr_ = -1;
        ShowParamsPage();
    }
}

void FrontendApp::OnUpdateDialogs(FAEvent&) {
    if (!params_.Get()) return;
    String values;
    RpcFunction& status = Call(EngineCall::UpdateGuiStatus);
    status.SetString("paramvalues", ValuesText(params_, values));
    status.SetInt("filter", filterNr_);
    status.Call();
    // The change comes from a control of the page whose event may still be running: the states are
    // applied, and the page rebuilt, once that event is over. A set replaced meanwhile is left alone.
    const std::string states = status.GetReturnString();
    const unsigned long long generation = params_.GetGeneration();
    CallAfter([this, states, generation] {
        // The generation is compared first, so ApplyStates is not reached for a newer set:
        // captured as 7 and now 8, nothing happens. The page is rebuilt only if the states changed
        // something.
        if (params_.GetGeneration() == generation && params_.ApplyStates(states.c_str())) ShowParamsPage();
    });
}

void FrontendApp::OnSelectPreview(FAEvent& event) {
    RpcFunction& preview = Call(EngineCall::SelectPreview);
    preview.SetBool("preview", event.flag);
    preview.Call();
    RedrawCanvas();
}

// Nothing to do, but the event is posted after each completed run and must have a handler.
void FrontendApp::OnFilteringDone(FAEvent&) {}

void FrontendApp::OnAllowPainting(FAEvent&) {
    AllowPainting();
}
