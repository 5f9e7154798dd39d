// The side panel's preset list: a thumbnail grid that tells the front end which preset was picked
// and when it needs new thumbnails.
#pragma once

#include "window/imagelistctrl.h"

class FrontendAppEvents;

class ImageChoice : public ImageListCtrl {
public:
    ImageChoice(FrontendAppEvents& frontend, wxWindow* parent, wxWindowID id,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void OnSelect(int index) override;
    void OnItemsRecreated() override;

private:
    FrontendAppEvents& frontend_;
};
