// DGColourPicker: the colour swatch of a color parameter, stored as red << 16 | green << 8 | blue.
#pragma once

#include "window/colourpicker.h"
#include "window/dgcontrol.h"

class DGColourPicker : public ColourPicker, public DGControl {
public:
    DGColourPicker(wxWindow* parent, FilterParams* params, int index, DialogInfo* dialog);

    void UpdateFromParams() override;
    void OnColourChanged() override;
};
