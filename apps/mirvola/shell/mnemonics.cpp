/*
 * Hands out keyboard letters in a single pass over the labels. The caller's reserved letters and
 * those already marked are gathered first, in upper case; each unmarked label then takes a free
 * letter and adds it to the taken ones. Earlier labels therefore choose first, and no letter is
 * given twice.
 */
#include "shell/mnemonics.h"

#include "common/translation.h"

#include <wx/tokenzr.h>

#include <algorithm>

namespace {

// The label's text before its accelerator part.
wxString TextPart(const wxString& label) {
    return label.BeforeFirst('\t');
}

// Letters the labels mark already: an "&" before the text's last character.
wxString MarkedLetters(const std::vector<wxString>& labels) {
    wxString letters;
    for (const wxString& label : labels) {
        const wxString text = TextPart(label);
        const size_t amp = text.find('&');
        if (amp != wxString::npos && amp + 1 < text.length()) letters += text[amp + 1];
    }
    return letters;
}

wxUniChar UpperAscii(wxUniChar c) {
    return c >= 'a' && c <= 'z' ? wxUniChar(c.GetValue() - 'a' + 'A') : c;
}

bool IsFreeLetter(wxUniChar c, const wxString& used) {
    const wxUniChar upper = UpperAscii(c);
    // Only A to Z qualify, so a label written wholly in another script stays unmarked.
    return upper >= 'A' && upper <= 'Z' && used.find(upper) == wxString::npos;
}

} // namespace

wxString AssignMnemonicLetters(std::vector<wxString>& labels, const wxString& used) {
    if (LanguageUsesNoMnemonics(LANGUAGE_CURRENT)) return {};
    wxString taken;
    for (wxUniChar c : used + MarkedLetters(labels)) taken += UpperAscii(c);
    wxString given;
    for (wxString& label : labels) {
        const wxString text = TextPart(label);
        const wxString accelerator = label.Mid(text.length());
        if (text.empty() || label.find('&') != wxString::npos) continue;

        const wxArrayString words = wxStringTokenize(text, " \t\r\n", wxTOKEN_STRTOK);
        size_t longest = 0;
        for (const wxString& word : words) longest = std::max(longest, word.length());

        bool marked = false;
        // The outer loop runs over positions and the inner one over words. With S taken, "Save As"
        // fails on the S of "Save" at position 0, then finds the A of "As" and becomes "Save &As".
        for (size_t p = 0; p < longest && !marked; ++p) {
            for (const wxString& word : words) {
                if (word.length() <= p || !IsFreeLetter(word[p], taken)) continue;
                const wxUniChar letter = UpperAscii(word[p]);
                wxString markedText = text;
                markedText.Replace(word, word.Left(p) + "&" + word.Mid(p), false);
                label = markedText + accelerator;
                taken += letter;
                given += letter;
                marked = true;
                break;
            }
        }
    }
    return given;
}
