/*
 * Maps an art slot to its built-in record and decodes such a record into an image, with failure
 * reported only through a null pointer or an image that is not ok.
 */
#include "window/artpictures.h"

#include "builtininterface.h"
#include "imagecodec/builtinimage.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

const u8* ArtPictureRecord(int slot) {
    switch (slot) {
    case 0:
        return kOpenPicture;
    case 1:
        return kSavePicture;
    case 2:
        return kUndoPicture;
    case 3:
        return kRedoPicture;
    case 4:
        return kHelpPicture;
    case 5:
        return kAboutToolPicture;
    case 6:
        return kFrameIconPicture;
    case 9:
        return kBrushCursorPicture;
    case 10:
        return kEraserCursorPicture;
    default:
        return nullptr;
    }
}

wxImage ImageFromRecord(const u8* record) {
    if (!record) return wxImage();
    // Added only when missing, since other code may have registered it; the toolkit owns the
    // handler from then on.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    // The stream reads the record's memory in place, so the record must stay valid until loading
    // ends.
    wxMemoryInputStream stream(BuiltinRecordData(record), BuiltinRecordLength(record));
    wxImage image;
    // The records are the program's own; a damaged one shows as a missing picture, not a message.
    wxLogNull quiet;
    image.LoadFile(stream, wxBITMAP_TYPE_ANY);
    return image;
}
