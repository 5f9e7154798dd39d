/*
 * Sends a box request to the installed replacement function or, when none is set, to the toolkit's
 * modal box, adding the centring flag only for the latter.
 */
#include "shell/messagebox.h"

#include <wx/msgdlg.h>

namespace {

MessageBoxFunction& Hook() {
    static MessageBoxFunction hook;
    return hook;
}

} // namespace

int ShowMessageBox(const wxString& message, const wxString& caption, long style) {
    if (Hook()) return Hook()(message, caption, style);
    return wxMessageBox(message, caption, style | wxCENTRE, nullptr);
}

MessageBoxFunction SetMessageBoxHook(MessageBoxFunction hook) {
    MessageBoxFunction before = std::move(Hook());
    Hook() = std::move(hook);
    return before;
}
