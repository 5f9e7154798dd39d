#include "brushchooser.h"

#include "frontendevents.h"
#include "mainframeapp.h"

#include <wx/bitmap.h>

#include <algorithm>
#include <wx/image.h>

wxBitmap BrushIcon(const u8* mask, int maskWidth, int maskHeight, int stride, int width, int height) {
    wxImage image(width, height, false);
    unsigned char* out = image.GetData();
    for (int y = 0; y < height; ++y) {
        const u8* row = mask && y < maskHeight ? mask + size_t(y) * size_t(stride) : nullptr;
        for (int x = 0; x < width; ++x, out += 3) {
            const u8 v = row && x < maskWidth ? u8(255 - row[x]) : u8(255);
            out[0] = out[1] = out[2] = v;
        }
    }
    return wxBitmap(image);
}

BrushChooser::BrushChooser(MainFrameApp& app, wxWindow* parent, wxWindowID id)
    : IconListCtrl(parent, id), app_(app) {
    // The application shows the size in the main window's controls, which do not exist yet while
    // that window builds this chooser.
    if (app_.HasMainFrame()) app_.SetBrushSize(20);
    const int count = app_.GetBrushCount();
    int iconWidth = 0, iconHeight = 0;
    for (int i = 0; i < count; ++i) {
        app_.SetBrushType(i);
        int w = 0, h = 0, stride = 0;
        const u8* mask = app_.GetBrushImage(&w, &h, &stride);
        if (i == 0) {
            iconWidth = std::max(w, 1);
            iconHeight = std::max(h, 1);
        }
        AddIcon(new wxBitmap(BrushIcon(mask, w, h, stride, iconWidth, iconHeight)));
    }
    if (count > 0) {
        app_.SetBrushType(0);
        SelectIcon(0);
    }
    // The platform's button padding can be wider than 4 pixels a side; the icon must not be cut.
    wxSize size(iconWidth + 8, iconHeight + 8);
    size.IncTo(GetBestSize());
    SetSize(size);
    SetMinSize(size);
}

void BrushChooser::OnSelect(int index) {
    IconListCtrl::OnSelect(index);
    if (FrontendAppEvents* events = app_.Events())
        events->PostEvent("selectbrush", index, false, nullptr, -1);
}
