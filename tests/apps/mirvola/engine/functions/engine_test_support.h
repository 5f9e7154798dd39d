// A plain client of the engine as the front end is one: its own connection bound to the engine's,
// the five callbacks recorded (and "mustcancel" answered from a script), and calls by name with
// typed arguments. The filter registry is filled with the small test filters first, so the
// engine's catalogue shares them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../document/document_test_support.h"
#include "../filters/testfilters.h"
#include "engine/filters/filtercatalog.h"
#include "engine/functions/engine.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcfunction.h"

// One named argument of a call. The constructor picked by the value's type sets kind, and kind
// tells which one of b, i and s holds the value; the other two keep their defaults.
struct CallArg {
    enum Kind { Bool, Int, Text } kind;
    const char* name;
    bool b = false;
    int i = 0;
    const char* s = nullptr;
    CallArg(const char* n, bool v) : kind(Bool), name(n), b(v) {}
    CallArg(const char* n, int v) : kind(Int), name(n), i(v) {}
    CallArg(const char* n, const char* v) : kind(Text), name(n), s(v) {}
    // Keeps a pointer into v and no copy, so the string must outlive the call. A temporary written
    // inside the braces of a Call lives long enough, because it lasts to the end of that full
    // expression.
    CallArg(const char* n, const std::string& v) : kind(Text), name(n), s(v.c_str()) {}
};

// The callbacks capture nothing and reach their client through Current(), so one client at a time
// can exist in a process. Anything a test reads after a call was recorded here by a callback or
// comes from the returned call object.
class EngineClient {
public:
    EngineClient() : catalogue(testfilters::RegisterTestFilters) {
        EnsureCodecs();
        engine = new Engine;
        front = new RpcConnectionDirect(engine->GetConnection());
        // Set before the callbacks are registered, since they use the pointer without a null
        // check.
        Current() = this;
        front->RegisterFunction("log", [](const RpcArgs& a) {
            Current()->logs.push_back(a.GetString("string"));
            return RpcMakeReturnVoid();
        });
        front->RegisterFunction("progress", [](const RpcArgs& a) {
            Current()->progress.push_back(a.GetDouble("progress"));
            return RpcMakeReturnVoid();
        });
        front->RegisterFunction("mustcancel", [](const RpcArgs&) {
            Current()->mustCancelCalls++;
            return RpcMakeReturnBool(Current()->cancel);
        });
        front->RegisterFunction("unmapthumbnails", [](const RpcArgs&) {
            EngineClient* c = Current();
            c->unmapThumbnails++;
            // Checks each name first, because a test may have mapped one of the two segments, both
            // or neither.
            for (const char* name : {"scaled", "scaled_filtered"})
                if (c->front->IsDataSegmentMapped(name)) c->front->UnmapDataSegment(name);
            return RpcMakeReturnVoid();
        });
        front->RegisterFunction("setundoredostatus", [](const RpcArgs& a) {
            Current()->status.push_back({a.GetBool("canundo"), a.GetBool("canredo")});
            return RpcMakeReturnVoid();
        });
    }
    // The document is closed while both connections still stand. The front connection goes before
    // the engine, because it was built on the engine's own connection. Current() is cleared last,
    // so a callback that arrives during the teardown still finds its client.
    ~EngineClient() {
        Call("closedocument");
        delete front;
        delete engine;
        Current() = nullptr;
    }
    // Returns a reference so that the constructor and destructor can assign to it. The static
    // inside the function gives the header one shared variable without a definition in a source
    // file.
    static EngineClient*& Current() {
        static EngineClient* current = nullptr;
        return current;
    }

    // Makes the call and hands back the call object, from which the caller reads named results or
    // the return value.
    std::unique_ptr<RpcFunction> Call(const char* name, const std::vector<CallArg>& args = {}) {
        auto call = std::make_unique<RpcFunction>(name, front);
        for (const CallArg& a : args) {
            if (a.kind == CallArg::Bool) call->SetBool(a.name, a.b);
            if (a.kind == CallArg::Int) call->SetInt(a.name, a.i);
            if (a.kind == CallArg::Text) call->SetString(a.name, a.s);
        }
        call->Call();
        return call;
    }

    bool Open(const std::string& path) {
        return Call("opendocument", {{"file", true}, {"filename", path}})->GetResultBool("success");
    }
    // Paints one dab at full pressure as the start of a line.
    std::unique_ptr<RpcFunction> Dab(int x, int y, bool erase = false) {
        // Both ends of the line get the same point, so the stroke has no length: Dab(5, 7) sends
        // 5,7 to 5,7.
        return Call("stroke", {{"startline", true},
                               {"invert", erase},
                               {"x1", x},
                               {"y1", y},
                               {"x2", x},
                               {"y2", y},
                               {"opacity1", 255},
                               {"opacity2", 255},
                               {"radius1", 255},
                               {"radius2", 255}});
    }
    // The answer is the call's return value, whereas Open reads a named result.
    bool SelectFull(int nr, const char* params, bool workOnResult = false) {
        return Call("selectfilter", {{"nr", nr},
                                     {"scaled", false},
                                     {"full", true},
                                     {"workonresult", workOnResult},
                                     {"paramvalues", params}})
            ->GetReturnBool();
    }
    // A pixel of a document image, read through its segment as the front end reads it.
    u32 Pixel(const char* segment, int x, int y) {
        auto info = Call("getimageinfo", {{"name", segment}, {"preferredwidth", 0}, {"preferredheight", 0}});
        const int w = info->GetResultInt("actualwidth");
        // A segment the test has already mapped stays mapped; the function undoes just the mapping
        // it made itself.
        const bool mapped = front->IsDataSegmentMapped(segment);
        if (!mapped) front->MapDataSegment(segment);
        const u32* pixels = static_cast<const u32*>(front->GetDataSegmentPointer(segment));
        // Rows are taken as actualwidth pixels of four bytes with no padding: at width 10, x 2 and
        // y 3 give index 32. The value is copied out before the segment is unmapped.
        const u32 value = pixels[size_t(y) * size_t(w) + size_t(x)];
        if (!mapped) front->UnmapDataSegment(segment);
        return value;
    }

    // Declared ahead of the engine and filled in the initialiser list, so the test filters are
    // registered before the constructor body makes the engine.
    FilterCatalog catalogue;
    Engine* engine = nullptr;
    RpcConnectionDirect* front = nullptr;
    std::vector<std::string> logs;
    std::vector<double> progress;
    // Pairs of canundo and canredo, in the order the engine reported them.
    std::vector<std::pair<bool, bool>> status;
    int mustCancelCalls = 0;
    int unmapThumbnails = 0;
    bool cancel = false;
};

// A JPEG of one colour, which the codec gives back exactly.
inline std::string MakeSolidJpeg(const TempDir& dir, const std::string& name, u32 w, u32 h, u32 argb) {
    KelImage image(w, h, PF_ARGB32);
    image.Fill(argb);
    const std::string path = dir.Path(name);
    // A failed write marks the test as failed but does not stop it, so the path is returned either
    // way.
    EXPECT_TRUE(WriteImageFile(path, "jpg", image));
    return path;
}
