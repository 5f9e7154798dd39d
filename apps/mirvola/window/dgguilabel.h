// DGGuiLabel: a caption between the rows of a generated page (a gui_label parameter's "def" text).
#pragma once

#include "window/dgcontrol.h"

#include <wx/stattext.h>

class DGGuiLabel : public wxStaticText, public DGControl {
public:
    DGGuiLabel(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog,
               const ParamTextTranslator& translate);

    void UpdateFromParams() override {}
};
