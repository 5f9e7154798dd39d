// The application object the shell tests run under: the program's identity (vendor Orlimo, product
// Mirelle, row 9, version 2.0.8) with the calls it receives recorded, a settings folder of the test's
// own, and a toolkit assert handler that fails the test instead of showing a box.
#pragma once

#include "../../../support/tempdir.h"
#include "common/translation.h"
#include "shell/browser.h"
#include "shell/messagebox.h"
#include "shell/nyimageapp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TestApp : public nyImageApp {
public:
    TestApp() {
        SetVendorName("Orlimo");
        SetAppName("Mirelle 2");
        SetClassName("Mirelle 2");
    }
    bool InitApplication() override { return true; }
    wxString GetProductName() const override { return "Mirelle"; }
    int GetProductId() const override { return 9; }
    wxString GetVersion() const override { return version; }
    void OpenFile(const wxString& name, bool flag) override { opened.push_back({name, flag}); }
    void ShowToolbar(int size) override { toolbarSizes.push_back(size); }

    wxString version = "2.0.8";
    std::vector<std::pair<wxString, bool>> opened;
    std::vector<int> toolbarSizes;
};

inline void FailOnWxAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                           const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assert in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// Points XDG_CONFIG_HOME and HOME at a temporary folder, answers message boxes from a script,
// records browser starts, and puts everything back afterwards.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME", "MIRELLE_RESOURCES"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("XDG_CONFIG_HOME", home.Path("config").c_str(), 1);
        setenv("HOME", home.Root().c_str(), 1);
        unsetenv("MIRELLE_RESOURCES");
        SetLanguage(0);
        omApp::InitSettings(&table, nullptr, 0, wxString(), wxString());
        SetMessageBoxHook([this](const wxString& message, const wxString& caption, long style) {
            boxes.push_back({message, caption, style});
            return answer;
        });
        SetBrowserHook([this](const wxString& url) { urls.push_back(url); });
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        SetBrowserHook(nullptr);
        SetLanguage(0);
        omApp::InitSettings(&table, nullptr, 0, wxString(), wxString());
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    // The settings file of a domain name, as the store writes it.
    std::string ConfigFile(const std::string& name) const {
        return home.Path("config/Orlimo/" + name + ".conf");
    }

    struct Box {
        wxString message, caption;
        long style;
    };
    TempDir home;
    SettingsTable table;
    std::vector<Box> boxes;
    int answer = wxOK;
    std::vector<wxString> urls;

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

inline TestApp& App() {
    return *static_cast<TestApp*>(omApp::Current());
}
