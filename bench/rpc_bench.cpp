// Calls per second of a brush-stroke call through the in-process connection: ten arguments set, the
// call dispatched, the ten read on the far side and the changed rectangle read back. The front end
// makes one such call per mouse movement.
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"

#include <cstdio>
#include <cstdlib>

#include "benchutil.h"

namespace {

RpcArgs* Stroke(const RpcArgs& args) {
    const int x1 = args.GetInt("x1"), y1 = args.GetInt("y1"), x2 = args.GetInt("x2"), y2 = args.GetInt("y2");
    const int radius =
        args.GetInt("radius1") > args.GetInt("radius2") ? args.GetInt("radius1") : args.GetInt("radius2");
    const int opacity = args.GetInt("opacity1") + args.GetInt("opacity2");
    const bool erase = args.GetBool("invert"), start = args.GetBool("startline");
    RpcArgs* result = RpcMakeReturnVoid();
    result->SetInt("x", (x1 < x2 ? x1 : x2) - radius);
    result->SetInt("y", (y1 < y2 ? y1 : y2) - radius);
    result->SetInt("w", std::abs(x2 - x1) + 2 * radius + (erase ? 1 : 0));
    result->SetInt("h", std::abs(y2 - y1) + 2 * radius + (start ? opacity & 1 : 0));
    return result;
}

} // namespace

int main() {
    RpcConnectionDirect engine;
    RpcConnectionDirect front(&engine);
    // A registry of the engine's size, with the stroke function among the later ones.
    for (int i = 0; i < 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "function%d", i);
        engine.RegisterFunction(name, Stroke);
    }
    engine.RegisterFunction("stroke", Stroke);

    RpcFunction stroke("stroke", &front);
    constexpr int kCalls = 200000;
    long long checksum = 0;
    const double seconds = bench::BestSeconds(
        [&] {
            for (int i = 0; i < kCalls; ++i) {
                stroke.SetInt("x1", 1000 + (i & 1023));
                stroke.SetInt("y1", 800 + (i & 511));
                stroke.SetInt("x2", 1003 + (i & 1023));
                stroke.SetInt("y2", 801 + (i & 511));
                stroke.SetBool("startline", (i & 63) == 0);
                stroke.SetBool("invert", false);
                stroke.SetInt("opacity1", 255);
                stroke.SetInt("opacity2", 200 + (i & 31));
                stroke.SetInt("radius1", 120);
                stroke.SetInt("radius2", 118);
                stroke.Call();
                checksum += stroke.GetResultInt("x") + stroke.GetResultInt("y") + stroke.GetResultInt("w") +
                            stroke.GetResultInt("h");
            }
        },
        5);
    const double best = kCalls / seconds;
    std::printf("stroke call, 10 arguments, 4 results: %.0f calls/s (%.2f us per call)  [checksum %lld]\n",
                best, 1e6 / best, checksum);
    return 0;
}
