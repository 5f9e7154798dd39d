/*
 * Passes the base list's two hooks on as front-end events: "presets" carries the picked index,
 * "updatethumbnails" asks for the blanked items to be refilled.
 */
#include "window/imagechoice.h"

#include "window/frontendevents.h"

ImageChoice::ImageChoice(FrontendAppEvents& frontend, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                         const wxSize& size)
    : ImageListCtrl(parent, id, pos, size), frontend_(frontend) {}

void ImageChoice::OnSelect(int index) {
    frontend_.PostEvent("presets", index);
}

void ImageChoice::OnItemsRecreated() {
    frontend_.PostEvent("updatethumbnails", 0);
}
