// The whole program in-process: the real application object and engine, behind a connection that
// records every call with the one value that matters for it, message boxes answered from a script,
// browser starts recorded, and input given as a person gives it. The toolkit starts once in a
// process, so each test of a fixture like this runs in a test entry of its own.
#pragma once

#include "engine/functions/engine.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/browser.h"
#include "shell/messagebox.h"
#include "shell/omapp.h"
#include "shell/settingskeys.h"
#include "window/dialogs.h"
#include "window/frontendapp.h"
#include "window/mainframe.h"
#include "windowharness.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <climits>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SpiedCall {
    std::string name;
    int value = INT_MIN; // the call's one telling number, where it has one
    bool operator==(const SpiedCall&) const = default;
};

inline std::vector<SpiedCall>& SpiedCalls() {
    static std::vector<SpiedCall> calls;
    return calls;
}

// What the record shows besides the calls themselves; each test file asks for what its tests read.
struct SpyMarks {
    // "getimageinfo (view)" for the canvas's and navigator's own views, which they take whenever the
    // window is laid out anew, so they can be told from the previews a filter flow asks for.
    bool views = false;
    // "(run over)" once each filter run has returned.
    bool runEnds = false;
    // ... and "(run cancelled)" instead for a run that was stopped.
    bool cancelledRuns = false;
    // "(engine deleted)" as the engine goes.
    bool engineDeleted = false;
};
inline SpyMarks& Marks() {
    static SpyMarks marks;
    return marks;
}

// One filter run as the front end asked for it.
struct FilterRun {
    bool scaled = false, full = false, workOnResult = false;
    std::string values;
    bool cancelled = false;
};
inline std::vector<FilterRun>& Runs() {
    static std::vector<FilterRun> runs;
    return runs;
}

// What the last "stroke" asked for: radius1, radius2, opacity1, opacity2.
inline std::vector<int>& LastStroke() {
    static std::vector<int> values;
    return values;
}

// Runs once, as the next call of that name begins: what the window does meanwhile.
struct PendingAction {
    std::string call;
    std::function<void()> action;
};
inline PendingAction& BeforeNextCall() {
    static PendingAction pending;
    return pending;
}
// The same for the next filter run.
inline void BeforeNextRun(std::function<void()> action) {
    BeforeNextCall() = {"selectfilter", std::move(action)};
}
// Asked as each filter run begins, with its arguments: what the window does while the run goes on.
// Answering true removes it.
inline std::function<bool(const RpcArgs&)>& DuringRun() {
    static std::function<bool(const RpcArgs&)> action;
    return action;
}

class SpyConnection : public RpcConnectionDirect {
public:
    using RpcConnectionDirect::RpcConnectionDirect;
    int Call(RpcFunction* call) override {
        const std::string name = call->GetName();
        const RpcArgs& a = call->GetArguments();
        const bool view = Marks().views && name == "getimageinfo" &&
                          std::string(a.GetString("name")).compare(0, 6, "scaled") != 0;
        SpiedCall seen{view ? "getimageinfo (view)" : name};
        static const std::pair<const char*, const char*> kTelling[] = {
            {"setopacity", "opacity"}, {"setblendmode", "blendmode"}, {"setbrushsize", "size"},
            {"setbrushtype", "type"},  {"selectfilter", "nr"},
        };
        for (const auto& [function, argument] : kTelling)
            if (name == function) seen.value = a.GetInt(argument);
        SpiedCalls().push_back(seen);
        if (name == "stroke")
            LastStroke() = {a.GetInt("radius1"), a.GetInt("radius2"), a.GetInt("opacity1"),
                            a.GetInt("opacity2")};
        if (BeforeNextCall().action && name == BeforeNextCall().call) {
            const auto action = std::move(BeforeNextCall().action);
            BeforeNextCall() = {};
            action();
        }
        if (name != "selectfilter") return RpcConnectionDirect::Call(call);
        FilterRun run;
        run.scaled = a.GetBool("scaled");
        run.full = a.GetBool("full");
        run.workOnResult = a.GetBool("workonresult");
        run.values = a.GetString("paramvalues");
        if (DuringRun() && DuringRun()(a)) DuringRun() = nullptr;
        const int index = RpcConnectionDirect::Call(call);
        run.cancelled = call->GetReturnBool();
        Runs().push_back(run);
        if (Marks().runEnds)
            SpiedCalls().push_back(
                {Marks().cancelledRuns && run.cancelled ? "(run cancelled)" : "(run over)"});
        return index;
    }
};

class SpyEngine : public Engine {
public:
    ~SpyEngine() override {
        if (Marks().engineDeleted) SpiedCalls().push_back({"(engine deleted)"});
    }
};

class SpyApp : public FrontendApp {
protected:
    std::unique_ptr<Engine> MakeEngine() override { return std::make_unique<SpyEngine>(); }
    std::unique_ptr<RpcConnectionDirect> MakeConnection(Engine& engine) override {
        return std::make_unique<SpyConnection>(engine.GetConnection());
    }
};

inline int CountCalls(const std::string& name, size_t from = 0) {
    return int(std::count_if(SpiedCalls().begin() + long(std::min(from, SpiedCalls().size())),
                             SpiedCalls().end(), [&](const SpiedCall& c) { return c.name == name; }));
}

inline int FindCall(const std::string& name, size_t from = 0) {
    for (size_t i = from; i < SpiedCalls().size(); ++i)
        if (SpiedCalls()[i].name == name) return int(i);
    return -1;
}

// The names of the calls from mark on, without the views the window takes on its own.
inline std::vector<std::string> CallsFrom(size_t mark) {
    std::vector<std::string> flow;
    for (size_t i = mark; i < SpiedCalls().size(); ++i)
        if (SpiedCalls()[i].name != "getimageinfo (view)") flow.push_back(SpiedCalls()[i].name);
    return flow;
}

inline int CountFrom(size_t mark, const std::string& name) {
    const std::vector<std::string> flow = CallsFrom(mark);
    return int(std::count(flow.begin(), flow.end(), name));
}

class ProgramFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Made before the start, so that a test can place the pointer where the window will open.
        input = std::make_unique<wxUIActionSimulator>();
        SetMessageBoxHook([this](const wxString& message, const wxString&, long) {
            boxes.push_back(std::string(message.utf8_str()));
            if (answers.empty()) return answer;
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        SetBrowserHook([this](const wxString& url) { urls.push_back(std::string(url.utf8_str())); });
    }
    void TearDown() override {
        DuringRun() = nullptr;
        BeforeNextCall() = {};
        SetFileDialogHook(nullptr);
        input.reset();
        if (started) {
            if (!app->IsExited()) app->OnExit();
            wxEntryCleanup();
        }
        SetBrowserHook(nullptr);
        SetMessageBoxHook(nullptr);
    }
    // Starts the program with these arguments after its name. Unless told otherwise the user was
    // asked about updates a minute ago, so that the start-up question stays away.
    // beforeInit runs once the toolkit is up, before the program builds anything.
    void Start(const std::vector<std::string>& arguments, bool askedAboutUpdates = true,
               const std::function<void()>& beforeInit = nullptr) {
        SpiedCalls().clear();
        Runs().clear();
        LastStroke().clear();
        Marks() = marks;
        app = new SpyApp;
        wxApp::SetInstance(app);
        args.assign(1, L"mirelle");
        for (const std::string& a : arguments) args.push_back(std::wstring(wxString::FromUTF8(a).wc_str()));
        for (std::wstring& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = int(args.size());
        ASSERT_TRUE(wxEntryStart(argc, argv.data())) << "no display?";
        started = true;
        if (beforeInit) beforeInit();
        ASSERT_TRUE(app->CallOnInit());
        if (askedAboutUpdates)
            omApp::WriteString(omApp::GetUpdateDomain(), SettingsKey::LastAskedCheckForUpdate,
                               wxString::Format("%lld", static_cast<long long>(std::time(nullptr)) - 60),
                               false);
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
    }
    // Runs the toolkit until the condition holds, at most the given time.
    template <class Condition> bool RunUntil(Condition done, int milliseconds = 20000) {
        for (int waited = 0; waited < milliseconds; waited += pollStep) {
            if (done()) return true;
            WindowTest::Settle(pollStep);
        }
        return done();
    }
    // Open, filtered once, and painting allowed again: the first run is over.
    bool DocumentShown() {
        return app->Document() && app->GetCurrentFilter() == 0 && app->IsPaintingAllowed() &&
               CountCalls("selectfilter") > 0;
    }
    // What a menu choice sends to the frame.
    void ChooseMenu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        app->GetMainFrame()->GetEventHandler()->ProcessEvent(event);
    }
    // The pointer to this client point of the window.
    void MoveMouse(wxWindow* window, const wxPoint& at) {
        input->MouseMove(window->ClientToScreen(at));
        WindowTest::Settle(10);
    }
    void Click(wxWindow* window, const wxPoint& at) {
        MoveMouse(window, at);
        input->MouseClick();
        WindowTest::Settle(20);
    }
    void Drag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 12) {
        MoveMouse(window, from);
        input->MouseDown();
        WindowTest::Settle(10);
        for (int i = 1; i <= steps; ++i)
            MoveMouse(window, from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
        WindowTest::Settle(60);
        input->MouseUp();
        WindowTest::Settle(20);
    }
    void Key(int keyCode) {
        input->Char(keyCode);
        WindowTest::Settle(20);
    }
    bool Shown(const std::string& text) const {
        return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
    }

    // Set before Start: what the record marks besides the calls.
    SpyMarks marks;
    // How often RunUntil looks at its condition, in milliseconds.
    int pollStep = 50;

    SpyApp* app = nullptr;
    SolteraMainFrame* frame = nullptr;
    bool started = false;
    std::vector<std::wstring> args;
    std::vector<wxChar*> argv;
    // The message boxes shown, and their answers: from the script while it lasts, then `answer`.
    std::vector<std::string> boxes;
    std::deque<int> answers;
    int answer = wxNO;
    std::vector<std::string> urls;
    std::unique_ptr<wxUIActionSimulator> input;
};
