// The engine's registered functions, grouped by theme in engine_*.cpp, and the table that
// registers them in their fixed order.
#pragma once

#include "rpc/rpcconnection.h"

// A forward declaration is enough, as only pointers to it appear here.
class Document;

// One row of the table: the name that the front end calls and the handler that answers it.
struct EngineFunction {
    const char* name;
    RpcHandler handler;
};

// Raise this together with each new table row, or the table no longer fits its declared size.
constexpr int kEngineFunctionCount = 32;
extern const EngineFunction EngineFunctions[kEngineFunctionCount];

// The open document, or null.
Document* EngineDocument();

// engine_filters.cpp
RpcArgs* EngineGetNrFilters(const RpcArgs& args);
RpcArgs* EngineGetFilterInfo(const RpcArgs& args);
RpcArgs* EngineSelectFilter(const RpcArgs& args);
RpcArgs* EngineUpdateGuiStatus(const RpcArgs& args);
RpcArgs* EngineQueryFilter(const RpcArgs& args);
// Finds a preset by the hash of its parameter text.
RpcArgs* EngineMatchPreset(const RpcArgs& args);

// engine_translation.cpp
RpcArgs* EngineTranslate(const RpcArgs& args);
RpcArgs* EngineTranslationQuery(const RpcArgs& args);
RpcArgs* EngineTranslationSetLanguage(const RpcArgs& args);

// engine_document.cpp
RpcArgs* EngineResetNeedSave(const RpcArgs& args);
RpcArgs* EngineGetDefaultSaveFormat(const RpcArgs& args);
RpcArgs* EngineNeedSave(const RpcArgs& args);
RpcArgs* EngineUndo(const RpcArgs& args);
RpcArgs* EngineRedo(const RpcArgs& args);
// Can only clear the history; it never changes stacks.
RpcArgs* EngineSwitchUndoStack(const RpcArgs& args);
RpcArgs* EngineSelectPreview(const RpcArgs& args);
RpcArgs* EngineClearCanvas(const RpcArgs& args);
RpcArgs* EngineGetImageInfo(const RpcArgs& args);
RpcArgs* EngineGetImageGuiInfo(const RpcArgs& args);
RpcArgs* EngineOpenDocument(const RpcArgs& args);
// Answers false when nothing was open.
RpcArgs* EngineCloseDocument(const RpcArgs& args);
RpcArgs* EngineSaveDocument(const RpcArgs& args);
RpcArgs* EngineConsolidate(const RpcArgs& args);

// engine_paint.cpp
RpcArgs* EngineStroke(const RpcArgs& args);
RpcArgs* EngineFillAll(const RpcArgs& args);
RpcArgs* EngineSetOpacity(const RpcArgs& args);
// Takes a list row, not a blend id.
RpcArgs* EngineSetBlendMode(const RpcArgs& args);
RpcArgs* EngineSetBrushSize(const RpcArgs& args);
// A negative type changes nothing and just asks for the number of brushes.
RpcArgs* EngineSetBrushType(const RpcArgs& args);
// Row -1 asks for the row in use.
RpcArgs* EngineGetBlendModeInfo(const RpcArgs& args);
RpcArgs* EngineGetBrush(const RpcArgs& args);
// Reports a rejected image through the log, as its answer carries no result.
RpcArgs* EngineAddBrush(const RpcArgs& args);
