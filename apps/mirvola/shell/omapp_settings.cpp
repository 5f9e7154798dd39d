// The settings store of omApp: three domains, each a configuration file made and deleted around
// every operation.
#include "shell/omapp.h"
#include "shell/producttable.h"
#include "shell/settingskeys.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <array>
#include <ctime>
#include <string>

namespace {

// What the store's operations share. GetConfig fills a slot and Release empties it. The saved
// default may itself be null, so defaultSaved, not the pointer, tells whether there is something
// to put back.
struct StoreState {
    // Ordinary and quiet operations have slots of their own, indexed by domain.
    std::array<std::array<wxFileConfig*, 3>, 2> cache{};
    wxString productName;
    wxString subPath;
    wxConfigBase* savedDefault = nullptr;
    bool defaultSaved = false;
};

StoreState& Store() {
    static StoreState state;
    return state;
}

// Answers a reference to the pointer, so that callers fill or clear the slot in place. The enum's
// values are the array index; a fourth domain would need a longer array.
wxFileConfig*& Slot(ConfigDomain domain, bool quiet) {
    return Store().cache[quiet ? 1 : 0][static_cast<int>(domain)];
}

wxString OwnProductName() {
    const wxString own = GetProductNameById(PRODUCT_SELF);
    if (!own.empty()) return own;
    return wxTheApp ? wxTheApp->GetAppName() : wxString();
}

wxString DomainName(ConfigDomain domain) {
    switch (domain) {
    case ConfigDomain::Common:
        return "Common";
    case ConfigDomain::Application:
        // An empty name is no error here: CreateConfig then takes the toolkit's application name.
        return omApp::Current() ? omApp::Current()->GetConfigName() : wxString();
    case ConfigDomain::Product:
        return Store().productName.empty() ? OwnProductName() : Store().productName;
    }
    return {};
}

// Deleting the object writes its file. The product object may be the toolkit's default
// configuration: the one it replaced goes back first so the default never points at a deleted one.
void Release(ConfigDomain domain, bool quiet) {
    StoreState& store = Store();
    if (store.defaultSaved) {
        wxConfigBase::Set(store.savedDefault);
        store.savedDefault = nullptr;
        store.defaultSaved = false;
    }
    delete Slot(domain, quiet);
    Slot(domain, quiet) = nullptr;
}

// Switches the toolkit's error logging for the time of a write.
class LoggingFor {
public:
    // EnableLogging answers the state it replaced, which the destructor puts back.
    explicit LoggingFor(bool quiet) : before_(wxLog::EnableLogging(!quiet)) {}
    ~LoggingFor() { wxLog::EnableLogging(before_); }

private:
    bool before_;
};

std::int64_t ParseSeconds(const wxString& text) {
    wxLongLong_t value = 0;
    // An empty or malformed text gives 0, so a time that was never stored reads as the start of
    // 1970.
    return text.ToLongLong(&value) ? static_cast<std::int64_t>(value) : 0;
}

void WriteSeconds(const char* key, std::int64_t seconds) {
    // Writing and reading both ask GetUpdateDomain, which keeps them on the same file as long as
    // the configuration name does not change.
    omApp::WriteString(omApp::GetUpdateDomain(), key, wxString::FromUTF8(std::to_string(seconds)), false);
}

std::int64_t ReadSeconds(const char* key) {
    wxString text;
    omApp::ReadString(omApp::GetUpdateDomain(), key, &text, wxString());
    return ParseSeconds(text);
}

std::int64_t Now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

wxString SettingsFolder() {
    wxString base;
    // A relative or empty XDG_CONFIG_HOME is ignored. Set to "/data/cfg" it gives a vendor folder
    // below that; otherwise a HOME of "/home/u" gives one below "/home/u/.config".
    if (wxGetEnv("XDG_CONFIG_HOME", &base) && wxFileName(base).IsAbsolute())
        return base + "/" + omApp::kVendorName;
    wxString home;
    if (!wxGetEnv("HOME", &home) || home.empty()) home = wxGetHomeDir();
    return home + "/.config/" + omApp::kVendorName;
}

wxString SettingsFileName(const wxString& name) {
    return SettingsFolder() + "/" + name + ".conf";
}

void omApp::InitSettings(SettingsTable* table, const SettingsDefault* defaults, int count,
                         const wxString& productName, const wxString& subPath) {
    if (table) {
        // Only the pointer is kept, so the rows must live as long as the table is read.
        table->defaults = defaults;
        table->count = count;
    }
    Store().productName = productName.empty() ? GetProductNameById(PRODUCT_SELF) : productName;
    Store().subPath = subPath;
}

wxFileConfig* omApp::CreateConfig(const wxString& name) {
    const wxString appName = name.empty() && wxTheApp ? wxTheApp->GetAppName() : name;
    // Without any name there is no file to open; the null makes the read operations answer false
    // and the write operations do nothing.
    if (appName.empty()) return nullptr;
    const wxString folder = SettingsFolder();
    // Missing parent folders are made as well, with access for the owner alone.
    if (!wxFileName::DirExists(folder)) wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
    auto* config = new wxFileConfig(appName, kVendorName, SettingsFileName(appName), wxEmptyString,
                                    wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
    // A value such as "$HOME/x" is given back as written instead of being expanded.
    config->SetExpandEnvVars(false);
    return config;
}

// This object takes no slot: the caller owns it and must delete it, which also writes its changes.
// It uses the program's own name rather than the one given to InitSettings, and it starts at the
// root instead of the sub-path.
wxFileConfig* omApp::CreateProductConfig() {
    return CreateConfig(OwnProductName());
}

// Makes the slot's object on first need and sets its path for the domain. The store keeps
// ownership: the pointer ends with the next operation of the same domain and quiet flag, since
// that operation releases the slot.
wxConfigBase* omApp::GetConfig(ConfigDomain domain, bool quiet) {
    wxFileConfig*& slot = Slot(domain, quiet);
    if (!slot) slot = CreateConfig(DomainName(domain));
    if (!slot) return nullptr;
    // An object still in its slot may have been left at another path, so it starts from the root
    // again.
    slot->SetPath("/");
    if (domain == ConfigDomain::Product && !Store().subPath.empty()) {
        slot->SetPath("/" + Store().subPath);
        wxConfigBase* before = wxConfigBase::Set(slot);
        // Only the first replaced default is kept. On a second call without a release the default
        // is already the slot's own object, and saving that would later restore a deleted one.
        if (!Store().defaultSaved) {
            Store().savedDefault = before;
            Store().defaultSaved = true;
        }
    }
    return slot;
}

void omApp::WriteInt(ConfigDomain domain, const wxString& key, int value, bool quiet) {
    wxConfigBase* config = GetConfig(domain, quiet);
    if (!config) return;
    // Destroyed after Release has run, so the file writing caused by the deletion falls under the
    // same logging setting as the write itself.
    LoggingFor logging(quiet);
    config->Write(key, static_cast<long>(value));
    Release(domain, quiet);
}

void omApp::WriteString(ConfigDomain domain, const wxString& key, const wxString& value, bool quiet) {
    wxConfigBase* config = GetConfig(domain, quiet);
    if (!config) return;
    LoggingFor logging(quiet);
    config->Write(key, value);
    Release(domain, quiet);
}

bool omApp::ReadInt(ConfigDomain domain, const wxString& key, int* out) {
    wxConfigBase* config = GetConfig(domain, false);
    if (!config) return false;
    // Read as text so that a value that is no number gives 0 instead of an error box.
    wxString text;
    const bool found = config->Read(key, &text);
    if (found && out) {
        long value = 0;
        *out = text.ToLong(&value) ? static_cast<int>(value) : 0;
    }
    // Reading gives the object up too, so the next read opens the file anew and sees what another
    // process wrote meanwhile.
    Release(domain, false);
    return found;
}

bool omApp::ReadString(ConfigDomain domain, const wxString& key, wxString* out,
                       const wxString& defaultValue) {
    wxConfigBase* config = GetConfig(domain, false);
    if (!config) return false;
    wxString text;
    const bool found =
        defaultValue.empty() ? config->Read(key, &text) : config->Read(key, &text, defaultValue);
    // For a missing key a non-empty default is delivered although the result is false; without a
    // default the caller's text stays as it was.
    if (out && (found || !defaultValue.empty())) *out = text;
    Release(domain, false);
    return found;
}

bool omApp::ReadSetting(const SettingsTable* table, int row, bool* out) {
    // A row outside the table, like a missing configuration, answers false and leaves the caller's
    // value alone; the row's default is delivered only when the key could be looked up.
    if (!table || row < 0 || row >= table->count) return false;
    const SettingsDefault& setting = table->defaults[row];
    wxConfigBase* config = GetConfig(ConfigDomain::Product, false);
    if (!config) return false;
    bool value = setting.defaultValue != 0;
    const bool found = config->Read(setting.key, &value);
    if (out) *out = found ? value : setting.defaultValue != 0;
    Release(ConfigDomain::Product, false);
    return found;
}

void omApp::WriteCommonInt(const wxString& key, int value, bool quiet) {
    WriteInt(ConfigDomain::Common, key, value, quiet);
}

bool omApp::ReadCommonInt(const wxString& key, int* out) {
    return ReadInt(ConfigDomain::Common, key, out);
}

void omApp::WriteCommonString(const wxString& key, const wxString& value, bool quiet) {
    WriteString(ConfigDomain::Common, key, value, quiet);
}

bool omApp::ReadCommonString(const wxString& key, wxString* out, const wxString& defaultValue) {
    return ReadString(ConfigDomain::Common, key, out, defaultValue);
}

void omApp::WriteProductString(const wxString& key, const wxString& value) {
    WriteString(ConfigDomain::Product, key, value, false);
}

bool omApp::ReadProductString(const wxString& key, wxString* out, const wxString& defaultValue) {
    return ReadString(ConfigDomain::Product, key, out, defaultValue);
}

void omApp::WriteLanguage(const wxString& code, bool quiet) {
    WriteCommonString(SettingsKey::Language, code, quiet);
}

wxString omApp::ReadLanguage(const wxString& defaultCode) {
    wxString code;
    // An entry that exists in Common wins even when its text is empty.
    if (ReadCommonString(SettingsKey::Language, &code, wxString())) return code;
    // Filled in advance because the product read leaves the text alone when no configuration can
    // be opened.
    code = defaultCode;
    ReadProductString(SettingsKey::Language, &code, defaultCode);
    return code;
}

bool omApp::HasApplicationConfig() {
    return Current() && !Current()->GetConfigName().empty();
}

ConfigDomain omApp::GetUpdateDomain() {
    // Without an application object of this layer, or with an empty configuration name, the update
    // data goes to Product.
    return HasApplicationConfig() ? ConfigDomain::Application : ConfigDomain::Product;
}

void omApp::WriteLastCheckForUpdate() {
    WriteSeconds(SettingsKey::LastCheckForUpdate, Now());
}

void omApp::WriteLastAskedCheckForUpdate() {
    WriteSeconds(SettingsKey::LastAskedCheckForUpdate, Now());
}

void omApp::WriteUpgradeData(std::int64_t seconds) {
    WriteSeconds(SettingsKey::UpgradeData, seconds);
}

void omApp::WriteUpgradeInfo(const wxString& text) {
    WriteString(GetUpdateDomain(), SettingsKey::UpgradeInfo, text, false);
}

std::int64_t omApp::ReadLastCheckForUpdate() {
    return ReadSeconds(SettingsKey::LastCheckForUpdate);
}

std::int64_t omApp::ReadLastAskedCheckForUpdate() {
    return ReadSeconds(SettingsKey::LastAskedCheckForUpdate);
}

std::int64_t omApp::ReadUpgradeData() {
    return ReadSeconds(SettingsKey::UpgradeData);
}

wxString omApp::ReadUpgradeInfo() {
    wxString text;
    // The result is not needed: a missing entry leaves the text empty.
    ReadString(GetUpdateDomain(), SettingsKey::UpgradeInfo, &text, wxString());
    return text;
}
