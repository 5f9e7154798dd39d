/*
 * Ties the document engine to its front end through one RPC connection. Calls coming in go through
 * the function table to free handlers, which find the engine through Instance; calls going out
 * fill in an RpcFunction's arguments and then call it. The engine owns the connection, the
 * catalog, the callback objects and the open document's slot. Filter runs and codec errors come
 * back through the same object.
 */
#include "engine/functions/engine.h"

#include <cstdarg>
#include <cstdio>

#include "engine/document/document.h"
#include "engine/filters/blendmodelist.h"
#include "engine/filters/filtercatalog.h"
#include "engine/functions/engine_functions.h"
#include "imagecodec/codeclog.h"
#include "imagecodec/codecregistry.h"
#include "rpc/rpcfunction.h"

Engine* Engine::Instance = nullptr;

// The constructor registers the rows from first to last. The row count must equal
// kEngineFunctionCount: one row too many does not compile, and one too few leaves a row with a
// null name and handler.
const EngineFunction EngineFunctions[kEngineFunctionCount] = {
    {"resetneedsave", EngineResetNeedSave},
    {"getnrfilters", EngineGetNrFilters},
    {"getdefaultsaveformat", EngineGetDefaultSaveFormat},
    {"getfilterinfo", EngineGetFilterInfo},
    {"selectfilter", EngineSelectFilter},
    {"updateguistatus", EngineUpdateGuiStatus},
    {"queryfilter", EngineQueryFilter},
    {"needsave", EngineNeedSave},
    {"translate", EngineTranslate},
    {"translationquery", EngineTranslationQuery},
    {"translationsetlanguage", EngineTranslationSetLanguage},
    {"stroke", EngineStroke},
    {"fillall", EngineFillAll},
    {"undo", EngineUndo},
    {"redo", EngineRedo},
    {"switchundostack", EngineSwitchUndoStack},
    {"selectpreview", EngineSelectPreview},
    {"clearcanvas", EngineClearCanvas},
    {"getimageinfo", EngineGetImageInfo},
    {"getimageguiinfo", EngineGetImageGuiInfo},
    {"opendocument", EngineOpenDocument},
    {"closedocument", EngineCloseDocument},
    {"savedocument", EngineSaveDocument},
    {"setopacity", EngineSetOpacity},
    {"setblendmode", EngineSetBlendMode},
    {"setbrushsize", EngineSetBrushSize},
    {"setbrushtype", EngineSetBrushType},
    {"getblendmodeinfo", EngineGetBlendModeInfo},
    {"getbrush", EngineGetBrush},
    {"addbrush", EngineAddBrush},
    {"consolidate", EngineConsolidate},
    {"matchpreset", EngineMatchPreset},
};

Document* EngineDocument() {
    return Engine::Instance ? Engine::Instance->GetDocument() : nullptr;
}

// A null text, or one raised while no engine exists, is dropped.
void EngineLogHook(const char* text) {
    if (Engine::Instance && text) Engine::Instance->Log(text);
}

Engine::Engine() : connection(new RpcConnectionDirect) {
    for (const EngineFunction& f : EngineFunctions) connection->RegisterFunction(f.name, f.handler);
    setUndoRedoStatus = new RpcFunction("setundoredostatus", connection);
    log = new RpcFunction("log", connection);
    mustCancel = new RpcFunction("mustcancel", connection);
    progress = new RpcFunction("progress", connection);
    unmapThumbnails = new RpcFunction("unmapthumbnails", connection);
    SetCodecErrorHook(EngineLogHook);
    Instance = this;
    catalog = new FilterCatalog;
    // From here on, runs started through the catalog report progress, ask for cancel and yield
    // through this engine.
    catalog->SetRunEvents(this);
}

Engine::~Engine() {
    // Removed first, so nothing reaches a connection that is going.
    SetCodecErrorHook(nullptr);
    delete connection;
    delete catalog;
    delete setUndoRedoStatus;
    delete log;
    delete mustCancel;
    delete progress;
    delete unmapThumbnails;
    DeleteAllCodecs();
    // Another engine may have taken the slot since, and its pointer must survive.
    if (Instance == this) Instance = nullptr;
}

void Engine::SendProgress(double fraction) {
    progress->SetDouble("progress", fraction);
    progress->Call();
}

void Engine::SendUnmapThumbnails() {
    unmapThumbnails->Call();
}

void Engine::SendUndoRedoStatus(bool canUndo, bool canRedo) {
    setUndoRedoStatus->SetBool("canundo", canUndo);
    setUndoRedoStatus->SetBool("canredo", canRedo);
    setUndoRedoStatus->Call();
}

void Engine::Log(const char* text) {
    log->SetString("string", text);
    log->Call();
}

void Engine::Logf(const char* format, ...) {
    // vsnprintf writes at most 1024 bytes with the terminator, so a 2000-character message keeps
    // its first 1023 characters.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log(text);
}

// A round trip to the front end: the answer is read from the call just made.
bool Engine::MustCancel() {
    mustCancel->Call();
    return mustCancel->GetReturnBool();
}

void Engine::Yield() {
    if (yieldHook) yieldHook();
}

void Engine::HandChoicesTo(Document& doc) {
    doc.SetBrushSize(brushSize);
    doc.SetBrushType(brushType);
    // blendIndex is a row of the blend mode list, while the document takes the id found in that
    // row.
    doc.SetBlendMode(BlendIdForRow(blendIndex));
    doc.SetOpacity(opacity);
    doc.SetUndoLimits(undoBudget, undoMinimum);
}

void Engine::SetDocument(Document* doc) {
    // Handing in the document already open would otherwise delete it and then keep the dangling
    // pointer. It also makes closing twice harmless.
    if (doc == document) return;
    // The old segments go before the new ones come, which reuse their names.
    delete document;
    document = doc;
    if (document) document->RegisterImageSegments();
}
