// The maker's base layer of the application object: start-up checks, window-title and version texts,
// the resources and help folders, and the settings store. The program's own application class derives
// from nyImageApp, which derives from this; the texts and searches themselves are plain functions in
// apptexts.h, helpfiles.h and resourcesfolder.h.
#pragma once

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstdint>

class wxConfigBase;
class wxFileConfig;

enum class ConfigDomain { Common = 0, Application = 1, Product = 2 };

struct SettingsDefault {
    const char* key;
    int defaultValue;
};

struct SettingsTable {
    const SettingsDefault* defaults = nullptr;
    int count = 0;
};

// The folder every settings file lies in: $XDG_CONFIG_HOME (else ~/.config) and the vendor's name.
wxString SettingsFolder();
// The file of one configuration name in that folder.
wxString SettingsFileName(const wxString& name);

// Cleared when the first argument is "--noversion": the window title then shows no full version.
extern bool showVersionInTitle;

class omApp : public wxApp {
public:
    static constexpr const char* kVendorName = "Orlimo";

    // The running application object, or null when there is none of this layer.
    static omApp* Current();

    // The program's own start-up, called at the end of OnInit; false ends the program.
    virtual bool InitApplication() = 0;
    // The toolkit's application name as set, else its class name.
    virtual wxString GetProductName() const;
    // The program's row in the product table.
    virtual int GetProductId() const = 0;
    virtual wxString GetVersion() const;
    // The application settings domain's name; empty means the program has none.
    virtual wxString GetConfigName() const;
    virtual wxFileName GetOemFolder() const;

    // Takes "--noversion" out of the arguments before the toolkit and the command-line parser see them.
    bool Initialize(int& argc, wxChar** argv) override;
    bool OnInit() override;

    static wxString GetTitle(const omApp& app);
    static wxString GetTitleWithBuild(const omApp& app);
    // The app's version for an empty version; a version ending in ".0" loses its last part.
    static wxString GetShortVersion(const omApp& app, const wxString& version);
    // A short word naming the system and its version, without blanks, such as "linux6.1.0".
    static wxString GetPlatformString();
    static wxString GetHelpMenuLabel();
    // The folder of the product's resources; PRODUCT_SELF for the running program's.
    static wxFileName GetResourcesFolder(int productId);
    // The first help page of the current language found over the module's folder, or else the
    // product, resources and working folders.
    static bool FindHelpFile(wxFileName& result, const wxFileName* module = nullptr);
    static void ShowHelp(const wxFileName* module = nullptr);

    // The settings store. Every operation makes the domain's configuration object and deletes it
    // again, which writes the file, so a write is on disk when the call returns.
    static void InitSettings(SettingsTable* table, const SettingsDefault* defaults, int count,
                             const wxString& productName, const wxString& subPath);
    static wxFileConfig* CreateConfig(const wxString& name);
    static wxFileConfig* CreateProductConfig();
    static wxConfigBase* GetConfig(ConfigDomain domain, bool quiet);
    static void WriteInt(ConfigDomain domain, const wxString& key, int value, bool quiet);
    static void WriteString(ConfigDomain domain, const wxString& key, const wxString& value, bool quiet);
    static bool ReadInt(ConfigDomain domain, const wxString& key, int* out);
    static bool ReadString(ConfigDomain domain, const wxString& key, wxString* out,
                           const wxString& defaultValue);
    // Reads the row's key as a boolean from Product; absent gives the row's default.
    static bool ReadSetting(const SettingsTable* table, int row, bool* out);

    static void WriteCommonInt(const wxString& key, int value, bool quiet);
    static bool ReadCommonInt(const wxString& key, int* out);
    static void WriteCommonString(const wxString& key, const wxString& value, bool quiet);
    static bool ReadCommonString(const wxString& key, wxString* out, const wxString& defaultValue);
    static void WriteProductString(const wxString& key, const wxString& value);
    static bool ReadProductString(const wxString& key, wxString* out, const wxString& defaultValue);

    static void WriteLanguage(const wxString& code, bool quiet);
    // Common's "/Language", else Product's, else the default.
    static wxString ReadLanguage(const wxString& defaultCode);

    static bool HasApplicationConfig();
    static ConfigDomain GetUpdateDomain();
    // Times are seconds since 1970, stored as decimal texts of 64-bit numbers.
    static void WriteLastCheckForUpdate();
    static void WriteLastAskedCheckForUpdate();
    static void WriteUpgradeData(std::int64_t seconds);
    static void WriteUpgradeInfo(const wxString& text);
    static std::int64_t ReadLastCheckForUpdate();
    static std::int64_t ReadLastAskedCheckForUpdate();
    static std::int64_t ReadUpgradeData();
    static wxString ReadUpgradeInfo();
};
