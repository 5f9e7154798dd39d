// Keyboard mnemonics for a window's buttons and boxes: each label without one gets an "&" before
// the first free letter, trying every word's first letter before any word's second.
#pragma once

#include <wx/string.h>

#include <vector>

// Marks the labels in place and answers the letters it gave out, in upper case. Letters in used, and
// those the labels already mark, are not given again. The accelerator part of a label (from its
// first tab) is kept as it is. In a language that writes without mnemonics nothing changes.
wxString AssignMnemonicLetters(std::vector<wxString>& labels, const wxString& used);
