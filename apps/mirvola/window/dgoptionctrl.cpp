/*
 * Fills a choice from the parameter's item list and links the two by position, so the stored
 * integer is the selected index. A new selection is written to the set; one equal to the
 * remembered index is ignored.
 */
#include "window/dgoptionctrl.h"

#include "gfxlib/filterparams.h"

DGOptionCtrl::DGOptionCtrl(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
                           const ParamTextTranslator& translate)
    : wxChoice(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
               "choice"),
      DGControl(params, index, dialog) {
    Strings items;
    params->GetItems(index, items);
    const bool translated = params->GetAttributeInt(index, "translate", 1) != 0;
    // Items must be appended in list order, without skipping any, or stored positions would point
    // to other entries.
    for (u32 i = 0; i < items.Count(); ++i)
        Append(translated ? translate(items[i].Text()) : wxString::FromUTF8(items[i].Text()));
    Bind(wxEVT_CHOICE, &DGOptionCtrl::OnChoice, this);
    // Has to follow the filling, as a selection can be set only among existing items.
    UpdateFromParams();
}

void DGOptionCtrl::UpdateFromParams() {
    SetSelection(GetIntValue());
    // Remembers what the control really selected, which is what OnChoice compares with.
    selection_ = GetSelection();
}

void DGOptionCtrl::OnChoice(wxCommandEvent& event) {
    event.Skip();
    const int s = event.GetSelection();
    if (s == selection_) return;
    selection_ = s;
    SetIntValue(s);
}
