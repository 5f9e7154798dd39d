// What a document needs from the engine that owns it: the connection its image segments live on,
// and the callbacks through which it tells the front end about progress, replaced thumbnails, the
// undo state and failures.
#pragma once

#include "engine/document/memoryavailable.h"

class BrushSet;
class RpcConnectionBase;

class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    virtual RpcConnectionBase* GetConnection() = 0;
    // The brushes the document builds its current brush from.
    virtual BrushSet& GetBrushes() = 0;
    // "progress": a fraction from 0 to 1.
    virtual void SendProgress(double fraction) = 0;
    // "unmapthumbnails": the front end gives up its views of the scaled images.
    virtual void SendUnmapThumbnails() = 0;
    // "setundoredostatus".
    virtual void SendUndoRedoStatus(bool canUndo, bool canRedo) = 0;
    // "log": a message for the user, sent unchanged.
    virtual void Log(const char* text) = 0;
    // The bytes this process can still allocate; a document that needs more is not opened.
    virtual u64 AvailableMemory() { return ProcessMemoryAvailable(); }
};
