/*
 * Keeps one radio submenu of languages for the process and stores a confirmed pick for the next
 * start. AppendLanguageMenu records the submenu and its id range in the shared state and binds the
 * handler to that range. A click then becomes a language index, a code and a call of
 * OnLanguageMenu, which switches the language just long enough to word its question.
 * ForgetLanguageMenu has to run before another submenu can be built, because appending does
 * nothing while one is recorded.
 */
#include "shell/languagemenu.h"

#include "common/translation.h"
#include "shell/messagebox.h"
#include "shell/omapp.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/windowid.h>

#include <algorithm>

namespace {

struct MenuState {
    wxMenu* submenu = nullptr;
    int firstItemId = 0;
    int lastItemId = -1;
    // The language the menu has chosen during this run; -1 until the first choice.
    int chosenLanguage = -1;
    LanguageDisplayCheck displayCheck;
};

MenuState& State() {
    static MenuState state;
    return state;
}

// Created on first use and never deleted: the toolkit may still hold its handler binding at exit.
LanguageMenu& Handler() {
    static LanguageMenu* handler = new LanguageMenu;
    return *handler;
}

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

bool CanDisplay(int index) {
    return State().displayCheck ? State().displayCheck(index) : CanDisplayLanguage(index);
}

} // namespace

void LanguageMenu::OnMenuItem(wxCommandEvent& event) {
    // Item ids follow the order of the language indexes, so with a first id of 501 the id 503
    // means language 2.
    const int index = event.GetId() - State().firstItemId;
    if (index >= 0 && index < GetLanguageCount()) OnLanguageMenu(wxString::FromUTF8(GetLanguageCode(index)));
}

void AppendLanguageMenu(wxMenu* menu, int firstId, int limit) {
    MenuState& state = State();
    if (state.submenu || !menu) return;
    const int count = limit > 0 ? std::min(limit, GetLanguageCount()) : GetLanguageCount();
    // With a firstId of 500 the submenu itself takes 500 and its items 501, 502 and so on; for -1
    // the toolkit reserves count ids in a row and answers the first.
    const int firstItemId = firstId == -1 ? wxIdManager::ReserveId(count) : firstId + 1;

    state.submenu = new wxMenu;
    for (int i = 0; i < count; ++i)
        state.submenu->AppendRadioItem(firstItemId + i, wxString::FromUTF8(GetLanguageName(i)));
    menu->Insert(0, firstId == -1 ? wxID_ANY : firstId, Utf8(Translate("Languages")), state.submenu);
    state.firstItemId = firstItemId;
    state.lastItemId = firstItemId + count - 1;
    CheckLanguageMenuItem(-1);
    if (wxTheApp)
        wxTheApp->Bind(wxEVT_MENU, &LanguageMenu::OnMenuItem, &Handler(), state.firstItemId,
                       state.lastItemId);
}

bool OnLanguageMenu(const wxString& code) {
    MenuState& state = State();
    const int entry = GetCurrentLanguage();
    if (code.CmpNoCase(wxString::FromUTF8(GetLanguageCode(entry))) == 0) return true;
    // Set before the first question, so that a refusal has an item to return to; after an accepted
    // choice it holds that choice instead of the running language.
    if (state.chosenLanguage < 0) state.chosenLanguage = entry;

    // The box speaks the new language when it can be shown.
    const int chosen = FindLanguage(code.utf8_str(), true);
    SetLanguage(chosen);
    wxString message;
    long style;
    if (CanDisplay(chosen)) {
        message = Utf8(Translate("This setting will be effective the next time the program is run."));
        style = wxOK | wxICON_INFORMATION;
    } else {
        // clang-format off
        message = wxString::Format(Utf8(Translate("Your current regional setting does not seem capable of displaying text in this language.\nAre you sure you want to select %s?\n\nIf you choose Yes, it will be effective the next time the program is run.")),
                                   Utf8(GetLanguageName(chosen)));
        // clang-format on
        style = wxYES_NO | wxICON_EXCLAMATION;
    }
    const int answer = ShowMessageBox(message, wxTheApp ? wxTheApp->GetAppName() : wxString(), style);
    // Restored before the answer is examined, so that the running program keeps its language
    // whichever button was pressed.
    SetLanguage(entry);

    if (answer == wxOK || answer == wxYES) {
        omApp::WriteLanguage(code, false);
        state.chosenLanguage = chosen;
        return true;
    }
    // The toolkit has already moved the radio mark to the clicked item when the command arrives,
    // so a refusal must move it back.
    CheckLanguageMenuItem(state.chosenLanguage);
    return false;
}

void CheckLanguageMenuItem(int index) {
    const MenuState& state = State();
    if (!state.submenu) return;
    if (index == -1) index = GetCurrentLanguage();
    // A language beyond the limit has no item; the lookup then gives null and the marks stay as
    // they are.
    if (wxMenuItem* item = state.submenu->FindItem(state.firstItemId + index)) item->Check(true);
}

void ForgetLanguageMenu() {
    MenuState& state = State();
    // Unbinding needs the same method, handler and id range as the binding, so it comes before the
    // ids are reset.
    if (state.submenu && wxTheApp)
        wxTheApp->Unbind(wxEVT_MENU, &LanguageMenu::OnMenuItem, &Handler(), state.firstItemId,
                         state.lastItemId);
    state.submenu = nullptr;
    state.firstItemId = 0;
    state.lastItemId = -1;
    state.chosenLanguage = -1;
}

LanguageDisplayCheck SetLanguageDisplayCheck(LanguageDisplayCheck check) {
    LanguageDisplayCheck before = std::move(State().displayCheck);
    State().displayCheck = std::move(check);
    return before;
}
