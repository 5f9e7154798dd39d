/*
 * Fixes the caption when the control is built: the parameter's text is translated or taken as it
 * is, then set as the label. Later parameter updates do not change it.
 */
#include "window/dgguilabel.h"

#include "gfxlib/filterparams.h"

namespace {

wxString Caption(FilterParams* params, int index, const ParamTextTranslator& translate) {
    const String text = params->GetText(index);
    // Translation is the default when the attribute is absent; a value of 0 shows the text
    // unchanged.
    if (params->GetAttributeInt(index, "translate", 1) == 0) return wxString::FromUTF8(text.Text());
    return translate(text.Text());
}

} // namespace

DGGuiLabel::DGGuiLabel(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                       const ParamTextTranslator& translate)
    : wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText"),
      DGControl(params, index, dialog) {
    // Shown as written: an '&' in a caption is no mnemonic.
    SetLabelText(Caption(params, index, translate));
}
