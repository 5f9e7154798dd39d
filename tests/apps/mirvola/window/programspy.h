// The whole program in-process for the document-flow tests: the real application object and engine,
// behind a connection that records every call with the one value that matters for it, message boxes
// answered from a script, browser starts recorded, and input given as a person gives it.
#pragma once

#include "engine/functions/engine.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcconnectiondirect.h"
#include "rpc/rpcfunction.h"
#include "shell/browser.h"
#include "shell/messagebox.h"
#include "shell/omapp.h"
#include "shell/settingskeys.h"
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

class DocSpyConnection : public RpcConnectionDirect {
public:
    using RpcConnectionDirect::RpcConnectionDirect;
    int Call(RpcFunction* call) override {
        const std::string name = call->GetName();
        SpiedCall seen{name};
        static const std::pair<const char*, const char*> kTelling[] = {
            {"setopacity", "opacity"}, {"setblendmode", "blendmode"}, {"setbrushsize", "size"},
            {"setbrushtype", "type"},  {"selectfilter", "nr"},
        };
        for (const auto& [function, argument] : kTelling)
            if (name == function) seen.value = call->GetArguments().GetInt(argument);
        SpiedCalls().push_back(seen);
        if (BeforeNextCall().action && name == BeforeNextCall().call) {
            const auto action = std::move(BeforeNextCall().action);
            BeforeNextCall() = {};
            action();
        }
        return RpcConnectionDirect::Call(call);
    }
};

class DocSpyApp : public FrontendApp {
protected:
    std::unique_ptr<RpcConnectionDirect> MakeConnection(Engine& engine) override {
        return std::make_unique<DocSpyConnection>(engine.GetConnection());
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

class ProgramDocTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxHook([this](const wxString& message, const wxString&, long) {
            boxes.push_back(std::string(message.utf8_str()));
            if (answers.empty()) return int(wxNO);
            const int a = answers.front();
            answers.pop_front();
            return a;
        });
        SetBrowserHook([this](const wxString& url) { urls.push_back(std::string(url.utf8_str())); });
    }
    void TearDown() override {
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
        app = new DocSpyApp;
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
    }
    template <class Condition> bool RunUntil(Condition done, int milliseconds = 10000) {
        for (int waited = 0; waited < milliseconds; waited += 50) {
            if (done()) return true;
            WindowTest::Settle(50);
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
    // The pointer to this client point of the window, and out of every window again.
    void MoveMouse(wxWindow* window, const wxPoint& at) {
        input.MouseMove(window->ClientToScreen(at));
        WindowTest::Settle(10);
    }
    void Drag(wxWindow* window, const wxPoint& from, const wxPoint& to, int steps = 12) {
        MoveMouse(window, from);
        input.MouseDown();
        WindowTest::Settle(10);
        for (int i = 1; i <= steps; ++i)
            MoveMouse(window, from + wxPoint((to.x - from.x) * i / steps, (to.y - from.y) * i / steps));
        WindowTest::Settle(60);
        input.MouseUp();
        WindowTest::Settle(20);
    }
    bool Shown(const std::string& text) const {
        return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
    }

    DocSpyApp* app = nullptr;
    bool started = false;
    std::vector<std::wstring> args;
    std::vector<wxChar*> argv;
    std::vector<std::string> boxes;
    std::deque<int> answers;
    std::vector<std::string> urls;
    wxUIActionSimulator input;
};
