// The side panel's brush picker: one icon per brush, drawn dark on white from the brush's mask.
#pragma once

#include "iconlistctrl.h"

#include "image/types.h"

class MainFrameApp;
class wxBitmap;

class BrushChooser : public IconListCtrl {
public:
    BrushChooser(MainFrameApp& app, wxWindow* parent, wxWindowID id = wxID_ANY);
    void OnSelect(int index) override;

private:
    MainFrameApp& app_;
};

// The icon of a brush mask: every channel is 255 minus the mask value. Width and height are the
// icon's; the mask is read where it reaches and white elsewhere.
wxBitmap BrushIcon(const u8* mask, int maskWidth, int maskHeight, int stride, int width, int height);
