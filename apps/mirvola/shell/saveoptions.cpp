/*
 * Loads the save options from the Common settings into the codec option values, and decides
 * whether a save first shows the options dialog. The dialog changes the same option values, so a
 * later save starts from the last accepted choice.
 */
#include "shell/saveoptions.h"

#include "imagecodec/codecoptions.h"
#include "shell/omapp.h"
#include "shell/saveoptionsdialog.h"

#include <wx/utils.h>

int SaveOptionsHidden = -1;

namespace {

// A stored PNG compression of 12 lies outside 0 to 9 and is ignored.
void LoadRanged(const char* key, int low, int high, i32* option) {
    int value = 0;
    if (omApp::ReadCommonInt(key, &value) && value >= low && value <= high) *option = value;
}

} // namespace

void LoadPngSaveOptions() {
    LoadRanged(kPngCompressionKey, 0, 9, &PngCompressionOption);
}

void LoadJpegSaveOptions() {
    LoadRanged(kJpegQualityKey, 0, 100, &JpegQualityOption);
}

void LoadTiffSaveOptions() {
    wxString text;
    if (omApp::ReadCommonString(kTiffCompressionKey, &text, wxString())) {
        text.MakeLower();
        // These numbers are the indexes of the dialog's TIFF choices, so both must change
        // together. Unlisted text, "none" included, gives 0.
        TiffCompressionOption = text == "lzw" ? 1 : text == "zip" ? 2 : text == "jpeg" ? 3 : 0;
    }
    LoadRanged(kTiffJpegQualityKey, 0, 100, &TiffJpegQualityOption);
    if (omApp::ReadCommonString(kTiffByteOrderKey, &text, wxString()))
        TiffByteOrderOption = text.Upper() == "BE" ? 'b' : 'l';
}

void RegisterSaveOptionDefaults() {
    LoadJpegSaveOptions();
    LoadPngSaveOptions();
    LoadTiffSaveOptions();
}

bool HasSaveOptions(const wxString& extension) {
    return extension == "jpg" || extension == "png" || extension == "tif";
}

bool ShowSaveOptions(wxWindow* parent, const wxString& extension, bool forceShow, const KelImage* image) {
    const wxString lower = extension.Lower();
    // "PNG" is lowered and matches, but "jpeg" does not, and the save goes on without a dialog.
    if (!HasSaveOptions(lower)) return true;
    if (!forceShow) {
        // The setting is read once; afterwards the dialog keeps this variable current.
        if (SaveOptionsHidden == -1) {
            int stored = 0;
            SaveOptionsHidden = omApp::ReadCommonInt(kSaveOptionsHiddenKey, &stored) && stored != 0 ? 1 : 0;
        }
        if (SaveOptionsHidden == 1 && !wxGetKeyState(WXK_SHIFT)) return true;
    }
    omSavePrefsDialog dialog(parent, lower, forceShow, image);
    dialog.Centre(wxBOTH);
    return dialog.ShowModal() == wxID_OK;
}
