// The engine's painting functions: strokes, fill all, and the brush, opacity and blend choices that
// it keeps for every document.
#include <climits>

#include "common/translation.h"
#include "engine/document/document.h"
#include "engine/filters/blendmodelist.h"
#include "engine/functions/engine.h"
#include "engine/functions/engine_functions.h"
#include "image/pixelformats.h"
#include "rpc/rpcargs.h"

// Paints one piece of a stroke and answers with the rectangle that PaintStroke reports as changed.
// Without a document this stays 0, 0, 0, 0, so the front end has nothing to redraw.
RpcArgs* EngineStroke(const RpcArgs& args) {
    IntRect changed(0, 0, 0, 0);
    if (Document* doc = EngineDocument()) {
        StrokeSegment segment;
        segment.startLine = args.GetBool("startline");
        segment.erase = args.GetBool("invert");
        segment.x1 = args.GetInt("x1");
        segment.y1 = args.GetInt("y1");
        segment.x2 = args.GetInt("x2");
        segment.y2 = args.GetInt("y2");
        segment.opacity1 = args.GetInt("opacity1");
        segment.opacity2 = args.GetInt("opacity2");
        segment.radius1 = args.GetInt("radius1");
        segment.radius2 = args.GetInt("radius2");
        changed = doc->PaintStroke(segment);
    }
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetInt("x", changed.x);
    answer->SetInt("y", changed.y);
    answer->SetInt("w", changed.w);
    answer->SetInt("h", changed.h);
    return answer;
}

RpcArgs* EngineFillAll(const RpcArgs& args) {
    // "supmakedirty" is a request to suppress, so it is negated on its way into the document's
    // flag.
    if (Document* doc = EngineDocument())
        doc->FillAll(args.GetBool("invert"), !args.GetBool("supmakedirty"), args.GetBool("hard"));
    return RpcMakeReturnVoid();
}

// The engine's copy is set even with nothing open; HandChoicesTo passes it on to the next
// document.
RpcArgs* EngineSetOpacity(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    engine.opacity = args.GetInt("opacity");
    if (Document* doc = engine.GetDocument()) doc->SetOpacity(engine.opacity);
    return RpcMakeReturnVoid();
}

RpcArgs* EngineSetBlendMode(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    const int row = args.GetInt("blendmode");
    // The front end's "take the preset's" (-1) or any other row the list lacks must not index past it.
    engine.blendIndex = row >= 0 && row < kBlendModeListCount ? row : 0;
    if (Document* doc = engine.GetDocument()) doc->SetBlendMode(BlendIdForRow(engine.blendIndex));
    return RpcMakeReturnVoid();
}

RpcArgs* EngineSetBrushSize(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    // Saturates: the largest size the front end can send must not wrap to a negative one.
    const int size = args.GetInt("size");
    // The front end's sizes start one lower than the engine's: 119 sent becomes 120 here.
    engine.brushSize = size < INT_MAX ? size + 1 : INT_MAX;
    if (Document* doc = engine.GetDocument()) doc->SetBrushSize(engine.brushSize);
    return RpcMakeReturnVoid();
}

RpcArgs* EngineSetBrushType(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    const int type = args.GetInt("type");
    // A negative type leaves the choice alone, so a caller can learn the brush count without
    // selecting anything.
    if (type >= 0) {
        engine.brushType = type;
        if (Document* doc = engine.GetDocument()) doc->SetBrushType(type);
    }
    return RpcMakeReturnInt(engine.GetBrushes().Count());
}

RpcArgs* EngineGetBlendModeInfo(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    int row = args.GetInt("blendmode");
    // Here -1 means the row now in use, whereas EngineSetBlendMode turns -1 into row 0. Other rows
    // outside the list fall back to 0 below.
    if (row == -1) row = engine.blendIndex;
    if (row < 0 || row >= kBlendModeListCount) row = 0;
    RpcArgs* answer = RpcMakeReturnVoid();
    answer->SetInt("nr", kBlendModeListCount);
    answer->SetString("name", Translate(BlendModeList[row].name));
    answer->SetInt("id", BlendModeList[row].id);
    return answer;
}

static constexpr const char* kBrushSegment = "brushdata";

// Lends the front end a copy of the current brush as a data segment. The order matters: end the
// old loan, replace the pixels, then register them again.
RpcArgs* EngineGetBrush(const RpcArgs&) {
    Engine& engine = *Engine::Instance;
    const KelImage& brush =
        engine.GetBrushes().MakeForEngine(engine.brushType, engine.brushSize, engine.opacity);
    RpcConnectionDirect* connection = engine.GetConnection();
    // A segment the front end never collected is lent again over the new pixels.
    if (connection->FindDataSegment(kBrushSegment) >= 0) {
        RpcConnectionDirect* peer = connection->GetPeer();
        // The front end's mapping is ended first, since it still refers to the old pixels.
        if (peer && peer->IsDataSegmentMapped(kBrushSegment)) peer->UnmapDataSegment(kBrushSegment);
        // Looked up again, so that a segment already dropped by the unmapping is not unregistered
        // a second time.
        if (connection->FindDataSegment(kBrushSegment) >= 0) connection->UnregisterDataSegment(kBrushSegment);
    }
    // Replaced only once nothing is lent over the old copy any more.
    KelImage& lent = engine.lentBrush;
    // A failed copy leaves no pixels. The answer is still true then, but the segment has size 0,
    // and so have "w", "h" and "pitch".
    if (!lent.CopyFrom(brush)) lent.Free();
    connection->RegisterDataSegment(lent.pixels, lent.pixels ? lent.height * u32(lent.stride) : 0,
                                    kBrushSegment, false, true);
    RpcArgs* answer = RpcMakeReturnBool(true);
    answer->SetString("segment", kBrushSegment);
    answer->SetInt("w", lent.pixels ? int(lent.width) : 0);
    answer->SetInt("h", lent.pixels ? int(lent.height) : 0);
    answer->SetInt("pitch", lent.pixels ? lent.stride : 0);
    // Taken from the brush itself, so it is valid even when the copy failed.
    answer->SetInt("colorformat", int(brush.format));
    return answer;
}

// Adds an image lent by the front end to the brush set. All the numbers come from the caller and
// are checked against the segment's real size before a pixel is touched.
RpcArgs* EngineAddBrush(const RpcArgs& args) {
    Engine& engine = *Engine::Instance;
    RpcConnectionDirect* connection = engine.GetConnection();
    const char* name = args.GetString("segment");
    const int w = args.GetInt("w"), h = args.GetInt("h"), pitch = args.GetInt("pitch");
    const int format = args.GetInt("colorformat");
    // The segment belongs to the other side, so it is looked up at the peer before it is mapped.
    if (!connection->GetPeer() || connection->GetPeer()->FindDataSegment(name) < 0) {
        engine.Logf("Could not add the brush: there is no image named '%s'.", name);
        return RpcMakeReturnVoid();
    }
    connection->MapDataSegment(name);
    const u32 size = connection->GetDataSegmentSize(name);
    // A format outside the table gives 0 bits and is turned down below, instead of indexing past
    // the table.
    const u32 bits = format > 0 && format < int(PF_COUNT) ? PixelFormatInfo(u32(format)).bitsPerPixel : 0;
    // Rounds up to whole bytes: 3 pixels of 1 bit make (3 + 7) / 8 = 1 byte. The 64-bit product
    // keeps a huge width from overflowing.
    const i64 rowBytes = (i64(w) * bits + 7) / 8;
    // The view must lie inside the lent memory, whatever the front end claims.
    if (w > 0 && h > 0 && bits > 0 && pitch >= rowBytes && i64(pitch) * h <= i64(size)) {
        KelImage view(static_cast<u8*>(connection->GetDataSegmentPointer(name)), u32(w), u32(h), u32(format),
                      pitch);
        engine.GetBrushes().AddBrush(view);
    } else {
        engine.Logf("Could not add the brush: '%s' does not hold a %d x %d image.", name, w, h);
    }
    // Reached by the accepted and the rejected image alike, and only after AddBrush is done with
    // the view.
    connection->UnmapDataSegment(name);
    return RpcMakeReturnVoid();
}
