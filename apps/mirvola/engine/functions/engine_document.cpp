// The engine's functions on the open document: opening, closing and saving it, its images and
// flags, undo and redo.
#include <cstring>

#include "engine/document/document.h"
#include "engine/functions/engine.h"
#include "engine/functions/engine_functions.h"
#include "rpc/rpcargs.h"

// Only the flag is lowered; nothing is written to disk.
RpcArgs* EngineResetNeedSave(const RpcArgs&) {
    if (Document* doc = EngineDocument()) doc->SetNeedsSave(false);
    return RpcMakeReturnVoid();
}

RpcArgs* EngineGetDefaultSaveFormat(const RpcArgs&) {
    Document* doc = EngineDocument();
    // An empty text stands for no open document.
    return RpcMakeReturnString(doc ? doc->GetFormat().Text() : "");
}

RpcArgs* EngineNeedSave(const RpcArgs&) {
    Document* doc = EngineDocument();
    return RpcMakeReturnBool(doc && doc->NeedsSave());
}

RpcArgs* EngineUndo(const RpcArgs&) {
    if (Document* doc = EngineDocument()) doc->Undo();
    return RpcMakeReturnVoid();
}

RpcArgs* EngineRedo(const RpcArgs&) {
    if (Document* doc = EngineDocument()) doc->Redo();
    return RpcMakeReturnVoid();
}

RpcArgs* EngineSwitchUndoStack(const RpcArgs& args) {
    // A document holds one history, index 0; there is no other to switch to.
    Document* doc = EngineDocument();
    // Only "clear" together with stack 0 has an effect. The status is sent afterwards, so the
    // front end learns that there is nothing left to undo or redo. The answer is 0 in either case.
    if (doc && args.GetBool("clear") && args.GetInt("stack") == 0) {
        doc->History().Clear();
        doc->SendUndoRedoStatus();
    }
    return RpcMakeReturnInt(0);
}

RpcArgs* EngineSelectPreview(const RpcArgs& args) {
    if (Document* doc = EngineDocument()) doc->SetPreview(args.GetBool("preview"));
    return RpcMakeReturnVoid();
}

RpcArgs* EngineClearCanvas(const RpcArgs&) {
    if (Document* doc = EngineDocument()) doc->ClearCanvas();
    return RpcMakeReturnVoid();
}

RpcArgs* EngineConsolidate(const RpcArgs&) {
    if (Document* doc = EngineDocument()) doc->Consolidate();
    return RpcMakeReturnVoid();
}

// Answers with the real size of a named image, or 0 x 0 and "exists" false when there is no
// document or the name is "mask".
RpcArgs* EngineGetImageInfo(const RpcArgs& args) {
    Document* doc = EngineDocument();
    const char* name = args.GetString("name");
    u32 width = 0, height = 0;
    bool exists = false;
    if (doc) {
        // Only the first six characters count, so every name that starts with "scaled" takes this
        // branch. The scaled images are made first and measured afterwards, since the size they
        // end up with need not be the preferred one.
        if (std::strncmp(name, "scaled", 6) == 0) {
            doc->MakeScaledImages(args.GetInt("preferredwidth"), args.GetInt("preferredheight"));
            width = doc->Scaled().width;
            height = doc->Scaled().height;
            exists = true;
        } else if (std::strcmp(name, "mask") != 0) {
            width = doc->Original().width;
            height = doc->Original().height;
            exists = true;
        }
    }
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetInt("actualwidth", int(width));
    answer->SetInt("actualheight", int(height));
    answer->SetBool("exists", exists);
    return answer;
}

// Reports the composited image's size and the file name; zeros and an empty name mean that nothing
// is open.
RpcArgs* EngineGetImageGuiInfo(const RpcArgs&) {
    Document* doc = EngineDocument();
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetInt("width", doc ? int(doc->Composited().width) : 0);
    answer->SetInt("height", doc ? int(doc->Composited().height) : 0);
    answer->SetString("name", doc ? doc->GetFileName().Text() : "");
    return answer;
}

// The new document is loaded completely before the engine's slot is touched, so a failed load
// costs the user nothing.
RpcArgs* EngineOpenDocument(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    bool success = false;
    // Only a file can be opened; without one there is no image to make a document of.
    if (args.GetBool("file")) {
        // The placeholder size serves only until LoadFile brings in the real picture.
        auto* doc = new Document(&engine, engine.placeholderWidth, engine.placeholderHeight);
        doc->SetFilterCatalog(engine.GetCatalog());
        success = doc->LoadFile(args.GetString("filename"));
        if (success) {
            // Passes ownership to the engine, which deletes the previous document and registers
            // the new one's segments. The brush, blend, opacity and undo choices follow once the
            // document is in place.
            engine.SetDocument(doc);
            engine.HandChoicesTo(*doc);
        } else {
            // The open document and its segments stay as they were.
            delete doc;
        }
    }
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetBool("success", success);
    return answer;
}

RpcArgs* EngineCloseDocument(const RpcArgs&) {
    Engine& engine = *Engine::Instance;
    // Read before the slot is emptied, because success means that there was something to close.
    const bool wasOpen = engine.GetDocument() != nullptr;
    engine.SetDocument(nullptr);
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetBool("success", wasOpen);
    return answer;
}

RpcArgs* EngineSaveDocument(const RpcArgs& args) {
    Document* doc = EngineDocument();
    // A client without a window may ask before anything is open, and must be told why it failed.
    if (!doc) Engine::Instance->Logf("Could not save file '%s': no picture is open.", args.GetString("name"));
    // Without a document the && stops before Save, and the answer is false.
    return RpcMakeReturnBool(doc && doc->Save(args.GetString("name"), args.GetString("format")));
}
