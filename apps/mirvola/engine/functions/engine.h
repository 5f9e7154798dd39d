// The document engine as the front end sees it: one object that owns the engine's end of the RPC
// channel, registers every function the front end may call, holds the callbacks into the front end,
// and keeps the brush, opacity and blend choices from one document to the next.
#pragma once

#include "engine/document/documenthost.h"
#include "engine/filters/filterrunevents.h"
#include "engine/paint/brushset.h"
#include "image/types.h"
#include "rpc/rpcconnectiondirect.h"

class Document;
class FilterCatalog;
class RpcFunction;

class Engine : public DocumentHost, public FilterRunEvents {
public:
    // The one engine, through which the registered functions (which receive only their arguments)
    // reach it; null when there is none.
    static Engine* Instance;

    static constexpr u32 kUndoBudget = 33554432;
    static constexpr u32 kUndoMinimum = 1;

    Engine();
    // Does not delete an open document: the front end closes it first.
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // DocumentHost.
    RpcConnectionDirect* GetConnection() override { return connection; }
    BrushSet& GetBrushes() override { return brushes; }
    void SendProgress(double fraction) override;
    void SendUnmapThumbnails() override;
    void SendUndoRedoStatus(bool canUndo, bool canRedo) override;
    // "log" with the text unchanged.
    void Log(const char* text) override;
    // Formatted printf-style, cut to 1023 characters.
    void Logf(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // FilterRunEvents: what a filter run asks while the GUI thread waits.
    void Progress(double fraction) override { SendProgress(fraction); }
    bool MustCancel() override;
    void Yield() override;
    // The toolkit's event handling while a filter runs; none without a toolkit.
    void SetYieldHook(void (*hook)()) { yieldHook = hook; }

    Document* GetDocument() const { return document; }
    // Replaces the open document (deleting the old one, whose segments go first) or, with null,
    // closes it.
    void SetDocument(Document* doc);
    FilterCatalog* GetCatalog() const { return catalog; }
    // The open document takes the engine's choices.
    void HandChoicesTo(Document& doc);

    u32 placeholderWidth = 64, placeholderHeight = 64;
    int brushSize = 120;
    int opacity = 100;
    int brushType = 0;
    int blendIndex = 0;
    u32 undoBudget = kUndoBudget;
    u32 undoMinimum = kUndoMinimum;
    // The copy of the brush lent to the front end as "brushdata": the brush set rebuilds its own
    // brush on every size, type or opacity change, which must not free memory the front end holds.
    KelImage lentBrush;

private:
    BrushSet brushes;
    RpcConnectionDirect* connection;
    RpcFunction* setUndoRedoStatus;
    RpcFunction* log;
    RpcFunction* mustCancel;
    RpcFunction* progress;
    RpcFunction* unmapThumbnails;
    Document* document = nullptr;
    FilterCatalog* catalog = nullptr;
    void (*yieldHook)() = nullptr;
};

// Sends a codec error text to the front end as "log", unchanged.
void EngineLogHook(const char* text);
