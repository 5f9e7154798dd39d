// The application object's start-up, shutdown, engine callbacks and image views.
#include "window/frontendapp.h"

#include "common/translation.h"
#include "engine/functions/engine.h"
#include "image/kelimage.h"
#include "image/kelrle.h"
#include "image/messages.h"
#include "image/pixelformats.h"
#include "imagecodec/imageload.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/messagebox.h"
#include "shell/producttable.h"
#include "shell/saveoptions.h"
#include "shell/settingskeys.h"
#include "shell/updatecheck.h"
#include "window/artprovider.h"
#include "window/mainframe.h"
#include "window/menucontents.h"
#include "window/menuregistry.h"
#include "window/navigatormodel.h"
#include "window/tabletsupport.h"
#include "window/windowids.h"

#include <wx/cmdline.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/settings.h>
#include <wx/socket.h>
#include <wx/sysopt.h>

#include <algorithm>
#include <cstring>

namespace {

bool helpShown = false;

// How long a check counts before start-up offers another: four weeks.
constexpr int kUpdateCheckIntervalHours = 696;

// In the order of EngineCall: EngineCallName and MakeCalls use the enum value as the index, so a
// name out of place would send a call to another engine function.
const char* const kCallNames[kEngineCallCount] = {
    "resetneedsave",
    "getdefaultsaveformat",
    "translate",
    "translationquery",
    "translationsetlanguage",
    "needsave",
    "getimageinfo",
    "getimageguiinfo",
    "opendocument",
    "closedocument",
    "savedocument",
    "stroke",
    "fillall",
    "selectfilter",
    "queryfilter",
    "updateguistatus",
    "getfilterinfo",
    "getnrfilters",
    "setopacity",
    "setbrushsize",
    "setbrushtype",
    "setblendmode",
    "getblendmodeinfo",
    "getbrush",
    "addbrush",
    "undo",
    "redo",
    "clearcanvas",
    "selectpreview",
    "consolidate",
    "matchpreset",
};

// The engine's image segments, in the order of the image kinds.
const char* const kImageNames[FrontendApp::kImageCount] = {"original", "filtered", "composited",
                                                           "result",   "scaled",   "scaled_filtered"};

// The commands whose arrival makes a running filter pointless.
const char* const kCancellingEvents[] = {"filterchoice", "saveas",       "presets",        "restartcurpreset",
                                         "quitapp",      "filtercancel", "openwithoutname"};

// The toolkit's events while a filter runs; the queue's busy flag keeps handlers from running.
void YieldToToolkit() {
    // With true, a yield inside another yield returns quietly instead of raising an assertion.
    if (wxTheApp) wxTheApp->Yield(true);
}

// The user's messages in a box of their own.
void ShowMessageInBox(const char* text) {
    ShowMessageBox(wxString::FromUTF8(text), "Message", wxOK);
}

// The callbacks are plain functions without an object, so each finds the application through Get
// and leaves the work to a method of it.
RpcArgs* CallbackSetUndoRedoStatus(const RpcArgs& args) {
    if (FrontendApp* app = FrontendApp::Get())
        app->OnSetUndoRedoStatus(args.GetBool("canundo"), args.GetBool("canredo"));
    return RpcMakeReturnVoid();
}

RpcArgs* CallbackLog(const RpcArgs& args) {
    if (FrontendApp* app = FrontendApp::Get()) app->OnLog(args.GetString("string"));
    return RpcMakeReturnVoid();
}

RpcArgs* CallbackProgress(const RpcArgs& args) {
    if (FrontendApp* app = FrontendApp::Get()) app->OnProgress(args.GetDouble("progress"));
    return RpcMakeReturnVoid();
}

RpcArgs* CallbackMustCancel(const RpcArgs&) {
    FrontendApp* app = FrontendApp::Get();
    // Without an application nobody waits for the result, so the engine is told to stop.
    return RpcMakeReturnBool(app ? app->MustCancel() : true);
}

RpcArgs* CallbackUnmapThumbnails(const RpcArgs&) {
    if (FrontendApp* app = FrontendApp::Get()) app->OnUnmapThumbnails();
    return RpcMakeReturnVoid();
}

} // namespace

const char* EngineCallName(EngineCall call) {
    return kCallNames[int(call)];
}

MainWindowSize ComputeMainWindowSize(int w, int h) {
    MainWindowSize size;
    size.compact = w <= 800;
    int limit = 500;
    // Example: a height of 480 counts as a short screen and gives a limit of 450, and the window
    // gets min(360, 450) = 360. At 1080 the three quarters are 810, and the limit of 500 decides.
    if (h <= 499) {
        limit = h - 30;
        size.shortScreen = true;
    }
    // Three quarters of the screen, but at least 300: a width of 1920 gives 1440, 402 gives 301,
    // and anything up to 401 gives 300.
    size.width = 3 * w > 1203 ? 3 * w / 4 : 300;
    size.height = std::min(3 * h / 4, limit);
    return size;
}

// Hands the pictures to the engine one after the other through a single shared segment name. That
// name must be free again before the next picture is registered. The result counts the pictures
// handed over; a missing folder gives 0.
int LoadBrushesFromFolder(const wxString& folder, RpcConnectionBase& front, RpcFunction& addBrush) {
    if (!wxDir::Exists(folder)) return 0;
    wxArrayString files;
    wxDir::GetAllFiles(folder, &files, "*.png", wxDIR_FILES);
    // Folder listings have no fixed order; brush types must not differ between machines.
    files.Sort();
    static const char kSegment[] = "custombrushdata";
    int added = 0;
    for (const wxString& file : files) {
        std::unique_ptr<KelImage> image(LoadKelImageFromFile(file.utf8_str(), nullptr, 0));
        // Unreadable files are passed over and not counted. The stride must be positive because
        // the segment's size is computed unsigned from it: 64 rows of 256 bytes make 16384.
        if (!image || !image->HasPixels() || image->stride <= 0) continue;
        front.RegisterDataSegment(image->pixels, image->height * u32(image->stride), kSegment, false, true);
        addBrush.SetString("segment", kSegment);
        addBrush.SetInt("w", int(image->width));
        addBrush.SetInt("h", int(image->height));
        addBrush.SetInt("pitch", image->stride);
        addBrush.SetInt("colorformat", int(image->format));
        addBrush.Call();
        // The engine unmaps it, which removes it; a peer that never mapped it leaves it here.
        if (front.FindDataSegment(kSegment) >= 0) front.UnregisterDataSegment(kSegment);
        ++added;
    }
    return added;
}

bool MustCancelRun(const FAEQueue& queue, bool never) {
    // Comes before the test of never, so that shutting down stops even a run that is otherwise not
    // to be cancelled.
    if (queue.closed) return true;
    if (never) return false;
    // Looks at the waiting events without taking them out, so the command that stops the run is
    // still there to be handled afterwards. A delayed one counts before it is due.
    for (int i = 0; i < queue.Count(); ++i) {
        const std::string name = WindowIdRegistry::GetName(queue.At(i).id);
        for (const char* cancelling : kCancellingEvents)
            if (name == cancelling) return true;
    }
    return false;
}

bool ProgressThrottle::Pass(std::int64_t now) {
    // The first report passes whatever the clock says, since last_ holds no real time until any_
    // is set. After that, a report exactly kInterval after the last one is still refused.
    if (any_ && now - last_ <= kInterval) return false;
    any_ = true;
    last_ = now;
    return true;
}

FrontendApp::FrontendApp() {
    DisplayPixelFormat = PF_BGR24;
}

FrontendApp::~FrontendApp() {
    brushOutline_.reset();
    brushImage_.reset();
    Queue().Clear(true);
}

FrontendApp* FrontendApp::Get() {
    // Null when there is no application object or it is of another type; callers have to test for
    // it.
    return dynamic_cast<FrontendApp*>(omApp::Current());
}

bool FrontendApp::HelpShown() {
    return helpShown;
}

void FrontendApp::OnInitCmdLine(wxCmdLineParser& parser) {
    parser.AddSwitch("h", "help", "Display usage info", wxCMD_LINE_OPTION_HELP);
    parser.AddParam("File to open", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    // With "-" as the one switch character, an argument such as /home/a.png is read as a file name
    // on each platform.
    parser.SetSwitchChars("-");
}

bool FrontendApp::OnCmdLineParsed(wxCmdLineParser& parser) {
    if (parser.GetParamCount() > 0) startFile_ = parser.GetParam(0);
    return true;
}

bool FrontendApp::OnCmdLineHelp(wxCmdLineParser& parser) {
    parser.Usage();
    helpShown = true;
    // False makes wxApp::OnInit fail, which ends InitApplication. HelpShown then tells this case
    // from a real failure.
    return false;
}

wxString FrontendApp::GetProductName() const {
    return "Mirelle";
}

int FrontendApp::GetProductId() const {
    return 9;
}

wxString FrontendApp::GetVersion() const {
    return "2.0.8";
}

std::unique_ptr<Engine> FrontendApp::MakeEngine() {
    return std::make_unique<Engine>();
}

std::unique_ptr<RpcConnectionDirect> FrontendApp::MakeConnection(Engine& engine) {
    return std::make_unique<RpcConnectionDirect>(engine.GetConnection());
}

wxSize FrontendApp::ScreenSize() const {
    return {wxSystemSettings::GetMetric(wxSYS_SCREEN_X), wxSystemSettings::GetMetric(wxSYS_SCREEN_Y)};
}

// The order of the steps matters. The connection is built on the engine, and the callbacks and
// call objects need the connection. The language and the brushes go to the engine through those
// calls, and the menus must be built before the window that receives them. The queue is held until
// the end, so no command runs against a half-built application.
bool FrontendApp::InitApplication() {
    // The toolkit's own start with the command line; "-h" and bad arguments end here.
    if (!wxApp::OnInit()) return false;
    for (auto& view : views_) view.reset();
    lockCounts_.fill(0);
    // From here on ShowMessage opens a box; OnExit takes the sink away again.
    SetMessageSink(ShowMessageInBox);
    wxSocketBase::Initialize();
    RegisterEventHandlers();
    wxSystemOptions::SetOption("msw.remap", 0);
    RegisterCodecs();
    RegisterSaveOptionDefaults();

    engine_ = MakeEngine();
    // Lets the toolkit handle its events while the engine is busy with a long run.
    engine_->SetYieldHook(YieldToToolkit);
    connection_ = MakeConnection(*engine_);
    RegisterCallbacks();
    MakeCalls();

    menus_ = std::make_unique<MenuRegistry>();
    art_ = std::make_unique<ArtProvider>();
    const wxFileName resources = GetResourcesFolder(PRODUCT_SELF);
    examples_ = CollectExampleImages(wxFileName(resources.GetPath(), "").GetPathWithSep() + "Examples");
    document_.reset();

    SetAppName("Mirelle 2");
    SetClassName("Mirelle 2");
    SetVendorName(kVendorName);
    InitSettings(&settings_, kProgramSettingsDefaults, int(std::size(kProgramSettingsDefaults)), wxString(),
                 wxString());

    // Done before the menus and the window are built, so that texts translated on the way come out
    // in the chosen language.
    RpcFunction& language = Call(EngineCall::TranslationSetLanguage);
    language.SetInt("nr", -1);
    language.SetString("lang", ReadLanguage("EN_US").utf8_str());
    language.Call();

    LoadBrushes();

    bool showTooltips = true;
    ReadSetting(&settings_, 0, &showTooltips);

    const wxSize screen = ScreenSize();
    const MainWindowSize size = ComputeMainWindowSize(screen.x, screen.y);
    shortScreen_ = size.shortScreen;

    BuildMenus(*menus_, examples_);

    MainFrameOptions options;
    options.compact = size.compact;
    options.lowScreen = size.shortScreen;
    options.showTooltips = showTooltips;
    options.width = size.width;
    options.height = size.height;
    frame_ = new SolteraMainFrame(*this, *menus_, options);
    SetTopWindow(frame_);
    frame_->Layout();
    frame_->RestoreWindowPlacement(true);

    // Needs the window to listen to, so it follows the window's creation; the tablet controls are
    // shown just when a tablet was found.
    tabletFound_ = TabletSupport::Install(frame_, *this);
    if (tabletFound_) frame_->ShowTabletControls(true);

    SetBrushSize(120);

    // The queue is still held here, so this post does no more than wait. Releasing the hold on the
    // next line dispatches nothing by itself, which leaves the opening of the first file until
    // after start-up.
    PostEvent("delayedstart", 0, false, nullptr, 1);
    Queue().hold = 0;
    return true;
}

void FrontendApp::RegisterCallbacks() {
    connection_->RegisterFunction("setundoredostatus", CallbackSetUndoRedoStatus);
    connection_->RegisterFunction("log", CallbackLog);
    connection_->RegisterFunction("progress", CallbackProgress);
    connection_->RegisterFunction("mustcancel", CallbackMustCancel);
    connection_->RegisterFunction("unmapthumbnails", CallbackUnmapThumbnails);
}

// One object per engine call, made once and used again through Call. They take the raw connection
// pointer, so the connection must exist first.
void FrontendApp::MakeCalls() {
    for (int i = 0; i < kEngineCallCount; ++i)
        calls_[size_t(i)] = std::make_unique<RpcFunction>(kCallNames[i], connection_.get());
}

void FrontendApp::LoadBrushes() {
    const wxFileName resources = GetResourcesFolder(PRODUCT_SELF);
    LoadBrushesFromFolder(resources.GetPathWithSep() + "brushes", *connection_, Call(EngineCall::AddBrush));
}

void FrontendApp::OnDelayedStart(FAEvent&) {
    wxString path = startFile_;
    // Without a file on the command line the example picture is opened: for a resources folder
    // /opt/app that is /opt/app/Examples/Coast.jpg.
    if (path.empty()) {
        wxFileName example(GetResourcesFolder(PRODUCT_SELF).GetPath(), "Coast", "jpg");
        example.AppendDir("Examples");
        path = example.GetFullPath();
    }
    // A missing start file or example leaves the window empty, without a message.
    if (wxFileName::FileExists(path)) PostOpenFile(*this, path, false);
    // A check the user asks for now goes the way of the Help menu's command.
    if (PeriodicUpdateCheck(kUpdateCheckIntervalHours) == 2 && frame_)
        wxQueueEvent(frame_, new wxCommandEvent(wxEVT_MENU, WindowIdRegistry::GetId("check_for_update")));
}

void FrontendApp::OpenFile(const wxString& name, bool) {
    // Posts the same command as a file dropped on the window, so both ways of opening share one
    // handler.
    PostEvent("openwithname", 0, false, new StringData(std::string(name.utf8_str())), -1);
}

void FrontendApp::ShowToolbar(int bitmapSize) {
    // A size of 0 hides the toolbar; another value shows it with bitmaps of that size.
    if (frame_) frame_->ShowToolBar(bitmapSize != 0, bitmapSize);
}

void FrontendApp::OnQuitApp(FAEvent&) {
    // Tablet support goes with the window it listens to.
    TabletSupport::Shutdown();
    if (frame_) frame_->Destroy();
    // Closes the queue as well, so later posts are dropped and Events answers null.
    Queue().Clear(true);
    // Callbacks may still arrive and test this pointer, and OnExit reads it to see whether tablet
    // support is already shut down.
    frame_ = nullptr;
}

void FrontendApp::CloseDocument() {
    // Dropped first: without a document LockImage answers null, so no image can be locked while
    // the engine closes it.
    document_.reset();
    if (connection_) Call(EngineCall::CloseDocument).Call();
}

void FrontendApp::DeleteEngine() {
    engine_.reset();
}

int FrontendApp::OnExit() {
    // A second call finds everything released and does nothing.
    if (exited_) return 0;
    exited_ = true;
    // Nothing may run any more, and a late post is dropped.
    Queue().Clear(true);
    // Remembered because engine_ is null after DeleteEngine, while the steps further down still
    // depend on it. It is false when start-up ended before the engine was made.
    const bool hadEngine = engine_ != nullptr;
    // Needs both engine and connection, so it precedes their release. The connection goes next,
    // since it was built on the engine's own and must not outlive it.
    if (hadEngine) CloseDocument();
    connection_.reset();
    if (hadEngine) DeleteEngine();
    calls_[size_t(EngineCall::Translate)].reset();
    // Only while the window still exists: after "quitapp" it went with the window.
    if (frame_) TabletSupport::Shutdown();
    if (hadEngine) {
        menus_.reset();
        art_.reset();
        for (auto& call : calls_) call.reset();
    }
    for (auto& view : views_) view.reset();
    // A message that comes after this must not open a box.
    SetMessageSink(nullptr);
    return wxApp::OnExit();
}

FrontendAppEvents* FrontendApp::Events() {
    // Callers such as the drop target take null as a sign that commands are no longer accepted.
    return Queue().closed ? nullptr : this;
}

wxString FrontendApp::GetTitleWithBuild() {
    return omApp::GetTitleWithBuild(*this);
}

wxString FrontendApp::Tr(const char* text) const {
    return wxString::FromUTF8(Translate(text));
}

// Answers a view of the engine's pixels, or null. Each non-null answer needs one UnlockImage of
// the same kind; a null answer has not been counted. The engine decides the actual size, which may
// differ from the preferred one.
KelImage* FrontendApp::LockImage(int kind, int preferredWidth, int preferredHeight) {
    if (!document_ || kind < 0 || kind >= kImageCount || !connection_) return nullptr;
    const char* name = kImageNames[kind];
    RpcFunction& info = Call(EngineCall::GetImageInfo);
    info.SetString("name", name);
    info.SetInt("preferredwidth", preferredWidth);
    info.SetInt("preferredheight", preferredHeight);
    info.Call();
    const int width = info.GetResultInt("actualwidth"), height = info.GetResultInt("actualheight");
    if (!connection_->IsDataSegmentMapped(name) && !connection_->MapDataSegment(name)) return nullptr;
    // The segment is locked once however often callers lock the image: two LockImage calls bring
    // the count to 2, and the second UnlockImage releases the segment.
    if (lockCounts_[size_t(kind)] == 0) connection_->LockDataSegment(name);
    ++lockCounts_[size_t(kind)];
    u8* pixels = static_cast<u8*>(connection_->GetDataSegmentPointer(name));
    std::unique_ptr<KelImage>& view = views_[size_t(kind)];
    // The view is reused while size and address are unchanged. Otherwise it is replaced and the
    // old one deleted, so a pointer from an earlier call must not be used after a new LockImage of
    // that kind.
    if (view && int(view->width) == width && int(view->height) == height && view->pixels == pixels)
        return view.get();
    // A negative size becomes 0 here; converted to unsigned as it is, it would turn into a huge
    // one.
    view = std::make_unique<KelImage>(pixels, u32(std::max(width, 0)), u32(std::max(height, 0)), PF_RGB32);
    return view.get();
}

void FrontendApp::UnlockImage(int kind) {
    if (!document_ || kind < 0 || kind >= kImageCount || !connection_) return;
    int& count = lockCounts_[size_t(kind)];
    // An unlock too many is ignored. That also covers one arriving after UnmapImages or
    // OnUnmapThumbnails has set the count to 0.
    if (count <= 0) return;
    if (--count == 0 && connection_->IsDataSegmentMapped(kImageNames[kind]))
        connection_->UnlockDataSegment(kImageNames[kind]);
}

void FrontendApp::UnmapImages() {
    if (!connection_) return;
    for (int kind = 0; kind < kImageCount; ++kind) {
        const char* name = kImageNames[kind];
        if (connection_->IsDataSegmentMapped(name)) {
            // Unlocked whatever the count says, since the segment is unmapped next; a view still
            // held by a caller is no longer valid after this.
            if (connection_->IsDataSegmentLocked(name)) connection_->UnlockDataSegment(name);
            connection_->UnmapDataSegment(name);
        }
        // No view may point at pixels the engine frees next.
        lockCounts_[size_t(kind)] = 0;
        views_[size_t(kind)].reset();
    }
}

void FrontendApp::OnUnmapThumbnails() {
    // The engine asks for this through its "unmapthumbnails" callback. The two scaled kinds are
    // let go, and the other images stay mapped with their counts.
    for (int kind : {int(IMAGE_SCALED), int(IMAGE_SCALED_FILTERED)}) {
        const char* name = kImageNames[kind];
        if (connection_ && connection_->IsDataSegmentMapped(name)) {
            if (connection_->IsDataSegmentLocked(name)) connection_->UnlockDataSegment(name);
            connection_->UnmapDataSegment(name);
        }
        // A later unlock must not reach a segment that is gone, nor a view point at its pixels.
        lockCounts_[size_t(kind)] = 0;
        views_[size_t(kind)].reset();
    }
}

void FrontendApp::OnSetUndoRedoStatus(bool canUndo, bool canRedo) {
    // The engine is in use before the window is built, and the pointer is cleared on quitting, so
    // a status can arrive without a window to show it.
    if (frame_) frame_->SetUndoRedoEnabled(canUndo, canRedo);
}

void FrontendApp::OnLog(const char* text) {
    // A finished message, never a format.
    ShowMessage("%s", text ? text : "");
}

void FrontendApp::OnProgress(double fraction) {
    // The throttle is asked first, so a report that passes starts a new interval even when there
    // is no window to show it.
    if (progress_.Pass(SteadyMilliseconds()) && frame_) frame_->SetProgress(fraction);
}

bool FrontendApp::MustCancel() {
    return MustCancelRun(Queue(), mustCancelNever_);
}
