/*
 * Exercises function calls between two in-process connection ends: arguments go out, named results
 * and a return value come back, and misuse must be fatal. A call object is given the connection of
 * the calling side, and its Call runs the handler registered under that name on the peer, so a
 * call made through front lands in engine's registry. The handlers leave traces in g_calls and
 * g_lastX and answer with a result set or null. The fixture binds front to engine and registers
 * the handlers before each test, and destroys front ahead of engine.
 */
#include "fatal_test_support.h"
#include "nyxml/parser.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the registered functions of these tests saw.
std::vector<std::string> g_calls;
int g_lastX = 0;

RpcArgs* Stroke(const RpcArgs& args) {
    g_calls.push_back("stroke");
    // Keeps x1 as it arrived, because the minimum below would hide it whenever x2 is smaller.
    g_lastX = args.GetInt("x1");
    RpcArgs* result = RpcMakeReturnVoid();
    result->SetInt("x", std::min(args.GetInt("x1"), args.GetInt("x2")));
    result->SetInt("y", std::min(args.GetInt("y1"), args.GetInt("y2")));
    // Counts both end columns, and the absolute value makes the order of the points irrelevant:
    // x1=5, x2=8 gives 4, and so does x1=8, x2=5.
    result->SetInt("w", std::abs(args.GetInt("x2") - args.GetInt("x1")) + 1);
    // Turns the bool argument into an int result, so a test can see that it arrived.
    result->SetInt("h", args.GetBool("startline") ? 1 : 0);
    return result;
}

// Puts three answers into one result set: the return value, which echoes the name argument, and a
// bool and a second string under names of their own. With nr=3 known is true, since 3 is below 55.
RpcArgs* Describe(const RpcArgs& args) {
    g_calls.push_back("describe");
    RpcArgs* result = RpcMakeReturnString(args.GetString("name"));
    result->SetBool("known", args.GetInt("nr") < 55);
    result->SetString("englishname", "Watercolor");
    return result;
}

RpcArgs* AnswerBool(const RpcArgs&) {
    return RpcMakeReturnBool(true);
}

RpcArgs* AnswerInt(const RpcArgs&) {
    return RpcMakeReturnInt(55);
}

// A handler may answer with no result set. The call itself still completes, and only a later
// attempt to read the return value is fatal.
RpcArgs* AnswerNothing(const RpcArgs&) {
    return nullptr;
}

RpcArgs* Log(const RpcArgs& args) {
    g_calls.push_back(std::string("log:") + args.GetString("text"));
    return RpcMakeReturnVoid();
}

// The engine's end, for a function that calls back into the front end while it runs.
RpcConnectionDirect* g_engine = nullptr;

// Makes a second call while the outer one is still running. It goes through the engine's end and
// so reaches the front end's registry. Busy adds nothing to g_calls itself, which leaves the entry
// made by Log as the only trace.
RpcArgs* Busy(const RpcArgs& args) {
    RpcFunction log("log", g_engine);
    log.SetString("text", args.GetString("what"));
    log.Call();
    return RpcMakeReturnBool(false);
}

// Numbered functions that answer their own number.
template <int N> RpcArgs* Numbered(const RpcArgs&) {
    // A separate function for each N lets the answer alone show which handler ran.
    return RpcMakeReturnInt(N);
}

// Expands the sequence in order, to Numbered<0>, Numbered<1> and so on, so the handler at position
// i answers i.
template <int... N> std::vector<RpcHandler> NumberedHandlers(std::integer_sequence<int, N...>) {
    return {&Numbered<N>...};
}

class RpcCallTest : public testing::Test {
protected:
    void SetUp() override {
        // The traces are globals and outlive a fixture, so entries of an earlier test would
        // otherwise show up in this one.
        g_calls.clear();
        g_lastX = 0;
        // Constructing front with engine's address links both ends. It lives on the heap so that a
        // test can destroy it early.
        front = new RpcConnectionDirect(&engine);
        g_engine = &engine;
        // The order matters: an index follows from the position of its registration, so
        // "getnrfilters", the fourth, gets 3, which the cached index test expects. Put new
        // functions after it.
        engine.RegisterFunction("stroke", Stroke);
        engine.RegisterFunction("describe", Describe);
        engine.RegisterFunction("isok", AnswerBool);
        engine.RegisterFunction("getnrfilters", AnswerInt);
        engine.RegisterFunction("nothing", AnswerNothing);
        engine.RegisterFunction("busy", Busy);
        front->RegisterFunction("log", Log);
    }
    void TearDown() override {
        // A test that destroyed front early must have set it to null, which makes this delete do
        // nothing.
        delete front;
        g_engine = nullptr;
    }

    RpcConnectionDirect engine;
    RpcConnectionDirect* front = nullptr;
};

// A connection of another kind, to which an in-process end must refuse to bind.
class OtherConnection : public RpcConnectionBase {
public:
    bool HasDataSegment(const char*) override { return false; }
    bool MapDataSegment(const char*) override { return false; }
    bool IsDataSegmentMapped(const char*) override { return false; }
    bool IsDataSegmentLocked(const char*) override { return false; }
    void LockDataSegment(const char*) override {}
    void UnlockDataSegment(const char*) override {}
    void UnmapDataSegment(const char*) override {}
    int Call(RpcFunction*) override { return -1; }
};

} // namespace

TEST_F(RpcCallTest, BindingLinksBothEnds) {
    EXPECT_EQ(front->GetPeer(), &engine);
    EXPECT_EQ(engine.GetPeer(), front);
    EXPECT_EQ(engine.GetKind(), 1);
    RpcConnectionDirect alone;
    EXPECT_EQ(alone.GetPeer(), nullptr);
}

TEST_F(RpcCallTest, AStrokeCallCarriesItsArgumentsAndNamedResults) {
    // The points run from right to left on purpose. Stroke answers x = min(40, 10) = 10, y =
    // min(7, 9) = 7, w = |10 - 40| + 1 = 31 and h = 1 for startline.
    RpcFunction stroke("stroke", front);
    stroke.SetBool("startline", true);
    stroke.SetInt("x1", 40);
    stroke.SetInt("y1", 7);
    stroke.SetInt("x2", 10);
    stroke.SetInt("y2", 9);
    stroke.Call();
    EXPECT_EQ(g_calls, std::vector<std::string>{"stroke"});
    EXPECT_EQ(stroke.GetResultInt("x"), 10);
    EXPECT_EQ(stroke.GetResultInt("y"), 7);
    EXPECT_EQ(stroke.GetResultInt("w"), 31);
    EXPECT_EQ(stroke.GetResultInt("h"), 1);
    EXPECT_EQ(stroke.GetResults()->GetType("_retval"), RPC_VOID);
}

TEST_F(RpcCallTest, ArgumentsStaySetBetweenCalls) {
    RpcFunction stroke("stroke", front);
    stroke.SetInt("x1", 5);
    stroke.SetInt("x2", 8);
    stroke.Call();
    EXPECT_EQ(g_lastX, 5);
    // Setting a name again replaces its value. The second call sends x1=5 and x2=20, so w is |20 -
    // 5| + 1 = 16, and the argument set still has two children rather than three.
    stroke.SetInt("x2", 20);
    stroke.Call();
    EXPECT_EQ(g_lastX, 5) << "x1 was not set again and is sent as before";
    EXPECT_EQ(stroke.GetResultInt("w"), 16);
    EXPECT_EQ(stroke.GetArguments().GetRoot()->GetChildCount(), 2);
}

TEST_F(RpcCallTest, TypedReadersAnswerEachKindOfResult) {
    RpcFunction describe("describe", front);
    describe.SetInt("nr", 3);
    describe.SetString("name", "Aquarel");
    describe.Call();
    EXPECT_STREQ(describe.GetReturnString(), "Aquarel");
    EXPECT_TRUE(describe.GetResultBool("known"));
    EXPECT_STREQ(describe.GetResultString("englishname"), "Watercolor");

    RpcFunction isok("isok", front), count("getnrfilters", front);
    isok.Call();
    count.Call();
    EXPECT_TRUE(isok.GetReturnBool());
    EXPECT_EQ(count.GetReturnInt(), 55);
}

TEST_F(RpcCallTest, TheIndexInThePeersRegistryIsCached) {
    RpcFunction count("getnrfilters", front);
    // The index is looked up by the first call, not by the constructor, and -1 marks it as not
    // known yet.
    EXPECT_EQ(count.GetCachedIndex(), -1);
    count.Call();
    EXPECT_EQ(count.GetCachedIndex(), 3);
    count.Call();
    EXPECT_EQ(count.GetCachedIndex(), 3);
    EXPECT_EQ(count.GetReturnInt(), 55);
}

TEST_F(RpcCallTest, TheCallObjectKeepsItsOwnCopyOfTheName) {
    char name[] = "isok";
    RpcFunction isok(name, front);
    // Had the call object kept only the pointer, its name would now read "Xsok" and the lookup
    // would fail.
    name[0] = 'X';
    EXPECT_STREQ(isok.GetName(), "isok");
    isok.Call();
    EXPECT_TRUE(isok.GetReturnBool());
}

TEST_F(RpcCallTest, BothSidesCallEachOtherEvenInsideACall) {
    RpcFunction busy("busy", front);
    busy.SetString("what", "filtering");
    busy.Call();
    EXPECT_FALSE(busy.GetReturnBool());
    EXPECT_EQ(g_calls, std::vector<std::string>{"log:filtering"});

    // A call through engine's end runs in front's registry, where "log" is the sole entry and so
    // has index 0.
    RpcFunction log("log", &engine);
    log.SetString("text", "direct");
    log.Call();
    EXPECT_EQ(g_calls.back(), "log:direct");
    EXPECT_EQ(log.GetCachedIndex(), 0);
}

TEST_F(RpcCallTest, TheSameNameMayBeRegisteredOnEachSide) {
    // Each end has its own registry, so this is no duplicate of engine's "stroke". The two calls
    // below show by their results which handler ran: engine's answers void and leaves a trace,
    // front's answers 55.
    front->RegisterFunction("stroke", AnswerInt);
    RpcFunction toEngine("stroke", front), toFront("stroke", &engine);
    toEngine.Call();
    toFront.Call();
    EXPECT_EQ(toFront.GetReturnInt(), 55);
    EXPECT_EQ(toEngine.GetResults()->GetType("_retval"), RPC_VOID);
    EXPECT_EQ(g_calls, std::vector<std::string>{"stroke"});
}

TEST(RpcRegistryTest, RegistrationsPastEachGrowthStillDispatch) {
    RpcConnectionDirect engine;
    RpcConnectionDirect front(&engine);
    const std::vector<RpcHandler> handlers = NumberedHandlers(std::make_integer_sequence<int, 25>());
    // Capacity grows by ten rows when a registration no longer fits: 10 functions still fit in 10,
    // the 11th raises it to 20 and the 21st to 30.
    struct Step {
        int registered;
        int capacity;
    } steps[] = {{1, 10}, {10, 10}, {11, 20}, {20, 20}, {21, 30}, {25, 30}};
    int done = 0;
    for (const Step& s : steps) {
        // done carries over between steps, so each step adds only the missing functions. Going
        // from 11 to 20 registers f11 to f19.
        for (; done < s.registered; ++done) {
            std::string name = "f";
            name += std::to_string(done);
            engine.RegisterFunction(name.c_str(), handlers[size_t(done)]);
        }
        EXPECT_EQ(engine.GetFunctionCount(), s.registered);
        EXPECT_EQ(engine.GetFunctionCapacity(), s.capacity);
        // Every earlier registration is still found by name and runs its own function.
        for (int i = 0; i < done; ++i) {
            std::string name = "f";
            name += std::to_string(i);
            RpcFunction call(name.c_str(), &front);
            call.Call();
            EXPECT_EQ(call.GetReturnInt(), i) << "after " << done << " registrations";
            // Growth must not renumber a function, as call objects keep the index they found.
            EXPECT_EQ(call.GetCachedIndex(), i);
        }
    }
}

TEST_F(RpcCallTest, SettingAnArgumentDropsTheResults) {
    RpcFunction count("getnrfilters", front);
    count.Call();
    ASSERT_NE(count.GetResults(), nullptr);
    // The lambdas capture nothing, so they convert to the plain function pointers of this table.
    const struct {
        const char* what;
        void (*set)(RpcFunction&);
    } setters[] = {
        {"bool", [](RpcFunction& f) { f.SetBool("b", true); }},
        {"int", [](RpcFunction& f) { f.SetInt("i", 1); }},
        {"double", [](RpcFunction& f) { f.SetDouble("d", 0.5); }},
        {"string", [](RpcFunction& f) { f.SetString("s", "x"); }},
        {"clear", [](RpcFunction& f) { f.ClearResult(); }},
    };
    for (const auto& s : setters) {
        // Calling again gives each setter a result to drop; otherwise the null left by the
        // previous row would make the check pass by itself.
        count.Call();
        ASSERT_NE(count.GetResults(), nullptr);
        s.set(count);
        EXPECT_EQ(count.GetResults(), nullptr) << s.what;
    }
    // Dropping results leaves the arguments alone, even though ClearResult ran last.
    EXPECT_EQ(count.GetArguments().GetDouble("d"), 0.5);
}

TEST_F(RpcCallTest, DestroyingOneEndUnbindsTheOther) {
    delete front;
    front = nullptr;
    EXPECT_EQ(engine.GetPeer(), nullptr);
}

TEST_F(RpcCallTest, ResultReadsOfTheWrongKindAreFatal) {
    // In this style GoogleTest starts the test program anew for a death test, so SetUp and the
    // lines before the fatal statement run again in the child process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const char* mismatch = "Type Mismatch in RPC returnvalue";
    // A result that was never produced, a null result set and a value of another type share one
    // message. A name that is absent from an existing result set has its own, as with "z", which
    // Stroke does not set. The readers return int to fit one pointer type, so strings are
    // dereferenced.
    struct Case {
        const char* function; // null: never called
        int (*read)(const RpcFunction&);
        const char* message;
    } cases[] = {
        {nullptr, [](const RpcFunction& f) { return int(f.GetReturnBool()); }, mismatch},
        {nullptr, [](const RpcFunction& f) { return f.GetResultInt("x"); }, mismatch},
        {"stroke", [](const RpcFunction& f) { return f.GetReturnInt(); }, mismatch},
        {"stroke", [](const RpcFunction& f) { return int(f.GetReturnBool()); }, mismatch},
        {"stroke", [](const RpcFunction& f) { return int(f.GetResultBool("x")); }, mismatch},
        {"stroke", [](const RpcFunction& f) { return int(*f.GetResultString("w")); }, mismatch},
        {"isok", [](const RpcFunction& f) { return f.GetReturnInt(); }, mismatch},
        {"getnrfilters", [](const RpcFunction& f) { return int(*f.GetReturnString()); }, mismatch},
        {"describe", [](const RpcFunction& f) { return int(f.GetReturnBool()); }, mismatch},
        {"describe", [](const RpcFunction& f) { return f.GetResultInt("known"); }, mismatch},
        {"nothing", [](const RpcFunction& f) { return int(f.GetReturnBool()); }, mismatch},
        {"stroke", [](const RpcFunction& f) { return f.GetResultInt("z"); },
         "Could not find argument named z in RPC argument set!"},
        {"isok", [](const RpcFunction& f) { return int(f.GetResultBool("known")); },
         "Could not find argument named known in RPC argument set!"},
    };
    for (const Case& c : cases) {
        RpcFunction call(c.function ? c.function : "isok", front);
        if (c.function) call.Call();
        // Only the read is inside the fatal statement; the call before it has to succeed.
        EXPECT_FATAL(c.read(call), c.message) << (c.function ? c.function : "(not called)");
    }
}

TEST_F(RpcCallTest, ReadingAfterAnArgumentChangeIsFatalUntilTheNextCall) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    RpcFunction isok("isok", front);
    isok.Call();
    ASSERT_TRUE(isok.GetReturnBool());
    // Isok ignores this argument, yet setting it drops the earlier answer, so a stale result
    // cannot be taken for that of the new arguments.
    isok.SetInt("nr", 2);
    EXPECT_FATAL(isok.GetReturnBool(), "Type Mismatch in RPC returnvalue");
    isok.Call();
    EXPECT_TRUE(isok.GetReturnBool());
}

TEST_F(RpcCallTest, CallMisuseIsFatal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_FATAL(
        {
            RpcFunction call("nosuch", front);
            call.Call();
        },
        "Undefined function 'nosuch' in RPC call");
    // Names are matched by case: "stroke" is registered, "Stroke" is not.
    EXPECT_FATAL(
        {
            RpcFunction call("Stroke", front);
            call.Call();
        },
        "Undefined function 'Stroke' in RPC call");
    EXPECT_FATAL(
        {
            RpcFunction call("stroke", nullptr);
            call.Call();
        },
        "Rpcfunction called without connection");
    // An end without a peer has nowhere to send the call and is treated like a null connection.
    EXPECT_FATAL(
        {
            RpcConnectionDirect alone;
            RpcFunction call("stroke", &alone);
            call.Call();
        },
        "Rpcfunction called without connection");
    EXPECT_FATAL(engine.RegisterFunction("stroke", AnswerInt), "duplicate name in RPC function registration");
    // An argument keeps the type it was first given, and the second setter already fails, before
    // any call is made.
    EXPECT_FATAL(
        {
            RpcFunction call("stroke", front);
            call.SetInt("size", 1);
            call.SetBool("size", true);
        },
        "Type mismatch in RPC argument assignment");
}

TEST(RpcBindDeathTest, OnlyAnInProcessEndCanBeBound) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    const std::string message =
        "Rpc Error, RpcConnectionDirect can only connect to other RpcConnectionDirect classes\n";
    EXPECT_FATAL(
        {
            OtherConnection other;
            RpcConnectionDirect direct(&other);
        },
        message);
    // Passing null explicitly is refused, unlike the default constructor, which makes an end
    // without a peer.
    EXPECT_FATAL(RpcConnectionDirect direct(nullptr), message);
}
