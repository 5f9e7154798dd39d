#include "window/toolbar.h"

#include "common/translation.h"
#include "window/artpictures.h"
#include "window/artprovider.h"
#include "window/windowids.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>

namespace {

// Pictures and labels from this size up; pictures alone below it.
constexpr int kSmallestLabelledSize = 17;

wxString Utf8(const char* text) {
    return wxString::FromUTF8(text);
}

wxColour ButtonFace() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
}

struct ToolRow {
    int id;
    const char* label;
    const char* tooltip;
};

} // namespace

nyToolBar::nyToolBar(wxWindow* parent, int bitmapSize)
    : wxToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                wxTB_HORIZONTAL | wxTB_FLAT | (bitmapSize >= kSmallestLabelledSize ? wxTB_TEXT : 0),
                "toolbar") {}

wxToolBarToolBase* nyToolBar::AddTool(int id, const wxString& label, const wxBitmap& picture,
                                      const wxString& tooltip, wxItemKind kind) {
    toolsAdded_ = true;
    return wxToolBar::AddTool(id, label, picture, tooltip, kind);
}

bool nyToolBar::SetBackgroundColour(const wxColour& colour) {
    return wxToolBar::SetBackgroundColour(colour == *wxCYAN ? ButtonFace() : colour);
}

ToolBar::ToolBar(wxFrame* frame, int bitmapSize) : nyToolBar(frame, bitmapSize) {
    SetBackgroundColour(*wxCYAN);
    SetToolBitmapSize(wxSize(bitmapSize, bitmapSize));
    const wxString about =
        wxString::Format(Utf8(Translate("About %s")), wxTheApp ? wxTheApp->GetAppName() : "");
    const ToolRow rows[] = {
        {wxID_OPEN, "Open", "Opens an existing image"},
        {wxID_SAVE, "Save", "Saves the filtered image"},
        {WindowIdRegistry::GetId("undo"), "Undo", "Undoes the last brush stroke"},
        {WindowIdRegistry::GetId("redo"), "Redo", "Redoes the last brush stroke"},
        {wxID_HELP, "Help", "Displays the help file"},
        {wxID_ABOUT, "About", nullptr},
    };
    int picture = ArtProvider::kFirstToolPicture;
    for (const ToolRow& row : rows) {
        // A separator after Save and after Redo.
        if (row.id == WindowIdRegistry::GetId("undo") || row.id == wxID_HELP) AddSeparator();
        AddTool(row.id, Utf8(Translate(row.label)), MakeToolBitmap(ArtPictureRecord(picture++), *this),
                row.tooltip ? Utf8(Translate(row.tooltip)) : about, wxITEM_NORMAL);
    }
    Realize();
}

void ShowFrameToolBar(wxFrame* frame, int bitmapSize) {
    if (wxToolBar* old = frame->GetToolBar()) {
        frame->SetToolBar(nullptr);
        old->Destroy();
    }
    if (bitmapSize > 0) frame->SetToolBar(new ToolBar(frame, bitmapSize));
    frame->Layout();
}

wxBitmap MakeToolBitmap(const u8* record, const wxToolBar& toolbar) {
    wxImage image = ImageFromRecord(record);
    if (!image.IsOk()) return wxBitmap();
    const int size = toolbar.GetToolBitmapSize().GetWidth();
    if (size != -1 && size > 0 && size != image.GetWidth()) image.Rescale(size, size, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(FlattenOntoBackground(image, ButtonFace()));
}

wxImage FlattenOntoBackground(const wxImage& picture, const wxColour& background) {
    if (!picture.HasAlpha()) return picture;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    wxImage out(w, h, false);
    const unsigned char* src = picture.GetData();
    const unsigned char* alpha = picture.GetAlpha();
    unsigned char* dst = out.GetData();
    const int bg[3] = {background.Red(), background.Green(), background.Blue()};
    for (int i = 0; i < w * h; ++i, src += 3, dst += 3) {
        const int a = alpha[i];
        if (a <= 1) {
            dst[0] = 255, dst[1] = 0, dst[2] = 255;
        } else if (a >= 250) {
            dst[0] = src[0], dst[1] = src[1], dst[2] = src[2];
        } else {
            for (int c = 0; c < 3; ++c)
                dst[c] = (unsigned char)((src[c] * (a - 1) + bg[c] * (250 - a)) / 249);
        }
    }
    out.SetMaskColour(255, 0, 255);
    return out;
}
