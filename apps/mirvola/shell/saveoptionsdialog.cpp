/*
 * Builds the save-options dialog around one panel chosen by file extension. Each panel fills its
 * controls from the codec option values while it is constructed, and its SaveSettings carries the
 * controls back into those values and the Common settings. That happens in the dialog's
 * TransferDataFromWindow, which wxWidgets calls on OK, so Cancel changes nothing. The sliders come
 * from two factory functions that fix the labels and ranges.
 */
#include "shell/saveoptionsdialog.h"

#include "common/translation.h"
#include "image/kelimage.h"
#include "imagecodec/codecoptions.h"
#include "imagecodec/tifcodec.h"
#include "shell/omapp.h"
#include "shell/saveoptions.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace {

// The index is the TIFF compression code; the labels are the format's own words, not translated.
const char* const TiffCompressionChoices[omTiffPrefsPanel::kChoiceCount] = {"None", "LZW", "ZIP", "JPEG"};
// Both constants index TiffCompressionChoices and double as the stored compression codes, so
// reordering the labels means changing them and the mapping in LoadTiffSaveOptions.
constexpr int kJpegChoice = 3;
constexpr int kZipChoice = 2;
// Little-endian first; selection 1 is big-endian.
const char* const byteOrderChoices[2] = {"IBM PC (Intel)", "Macintosh (PowerPC)"};

wxString T(const char* text) {
    return wxString::FromUTF8(Translate(text));
}

} // namespace

omSlider::omSlider(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel") {}

// The base class creates no slider; until a subclass sets slider_, the value is 0.
int omSlider::GetValue() {
    return slider_ ? slider_->GetValue() : 0;
}

// With groupBox the title becomes the caption of a frame around the slider; without it, the title
// is a label to the left.
omSliderImpl::omSliderImpl(wxWindow* parent, const wxString& title, const wxString& minLabel,
                           const wxString& maxLabel, int value, int minimum, int maximum, bool groupBox)
    : omSlider(parent) {
    wxWindow* owner = this;
    wxSizer* outer = nullptr;
    if (groupBox) {
        wxString boxTitle = title;
        // "Quality:" reads as "Quality" in a caption.
        boxTitle.Replace(":", "");
        auto* box =
            new wxStaticBox(this, wxID_ANY, boxTitle, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
        outer = new wxStaticBoxSizer(box, wxVERTICAL);
        // The controls inside the frame are made children of the box, while the box itself belongs
        // to this panel.
        owner = box;
    } else {
        outer = new wxBoxSizer(wxHORIZONTAL);
        auto* label =
            new wxStaticText(this, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, 0, "staticText");
        outer->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
    }

    auto* column = new wxBoxSizer(wxVERTICAL);
    labelRow_ = new wxBoxSizer(wxHORIZONTAL);
    labelRow_->Add(new wxStaticText(owner, wxID_ANY, minLabel), 0, wxALIGN_CENTER_VERTICAL);
    // This spacer and the one after the value share the free width, which keeps the number between
    // the two end labels.
    labelRow_->AddStretchSpacer();
    valueLabel_ = new wxStaticText(owner, wxID_ANY, wxString::Format("%d", value), wxDefaultPosition,
                                   wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    labelRow_->Add(valueLabel_, 0, wxALIGN_CENTER_VERTICAL);
    labelRow_->AddStretchSpacer();
    labelRow_->Add(new wxStaticText(owner, wxID_ANY, maxLabel), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(labelRow_, 0, wxEXPAND | wxBOTTOM, 8);

    slider_ = new wxSlider(owner, wxID_ANY, value, minimum, maximum, wxDefaultPosition, wxSize(160, -1),
                           wxSL_HORIZONTAL | wxSL_AUTOTICKS, wxDefaultValidator, "slider");
    // The PNG range of 9 gets a tick at each step, the JPEG range of 100 one every 5.
    slider_->SetTickFreq(maximum - minimum < 11 ? 1 : 5);
    column->Add(slider_, 0, wxEXPAND);

    // Inside a box the labels keep off its frame.
    outer->Add(column, 1, wxEXPAND | (groupBox ? wxLEFT | wxRIGHT | wxBOTTOM : 0), groupBox ? 6 : 0);
    SetSizer(outer);
    // Slider command events travel up through the parents, so binding on the panel works whether
    // or not a box lies between.
    Bind(wxEVT_COMMAND_SLIDER_UPDATED, &omSliderImpl::OnScroll, this);
}

omSliderImpl::~omSliderImpl() = default;

void omSliderImpl::OnScroll(wxCommandEvent& event) {
    valueLabel_->SetLabel(wxString::Format("%d", event.GetInt()));
    // The number's width changes, for example from 9 to 10, so the row is laid out again to keep
    // it in place.
    labelRow_->Layout();
}

omSlider* CreatePngCompressionSlider(wxWindow* parent, int value) {
    return new omSliderImpl(parent, T("Compression (without data loss) :"), T("None"), T("Best"), value, 0, 9,
                            true);
}

omSlider* CreateJpegQualitySlider(wxWindow* parent, int value, bool groupBox) {
    return new omSliderImpl(parent, T("Quality:"), T("Worse"), T("Better"), value, 0, 100, groupBox);
}

omPrefsPanel::omPrefsPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      content_(new wxBoxSizer(wxVERTICAL)) {}

// Has to be called from the subclass constructor: DoCreate is pure virtual here, and during the
// base constructor the call could not reach the override. The sizer is fitted after DoCreate so
// that the size includes the new controls.
void omPrefsPanel::Init() {
    DoCreate();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content_, 1, wxEXPAND);
    SetSizerAndFit(sizer);
}

omPngPrefsPanel::omPngPrefsPanel(wxWindow* parent) : omPrefsPanel(parent) {
    Init();
}

void omPngPrefsPanel::DoCreate() {
    slider_ = CreatePngCompressionSlider(this, PngCompressionOption);
    content_->Add(slider_, 1, wxEXPAND);
}

void omPngPrefsPanel::SaveSettings() {
    const int value = slider_->GetValue();
    // An untouched slider writes nothing, so a setting that was absent stays absent.
    if (value == PngCompressionOption) return;
    omApp::WriteCommonInt(kPngCompressionKey, value, false);
    PngCompressionOption = value;
}

omJpegPrefsPanel::omJpegPrefsPanel(wxWindow* parent) : omPrefsPanel(parent) {
    Init();
}

void omJpegPrefsPanel::DoCreate() {
    slider_ = CreateJpegQualitySlider(this, JpegQualityOption, true);
    content_->Add(slider_, 1, wxEXPAND);
}

void omJpegPrefsPanel::SaveSettings() {
    const int value = slider_->GetValue();
    if (value == JpegQualityOption) return;
    omApp::WriteCommonInt(kJpegQualityKey, value, false);
    JpegQualityOption = value;
}

// image_ is set before Init because DoCreate reads it. The panel does not delete the image.
omTiffPrefsPanel::omTiffPrefsPanel(wxWindow* parent, const KelImage* image)
    : omPrefsPanel(parent), image_(image) {
    Init();
}

void omTiffPrefsPanel::DoCreate() {
    auto* box =
        new wxStaticBox(this, wxID_ANY, T("Compression"), wxDefaultPosition, wxDefaultSize, 0, "groupBox");
    auto* boxSizer = new wxStaticBoxSizer(box, wxVERTICAL);
    for (int i = 0; i < kChoiceCount; ++i) {
        // One toolkit group: GTK cannot uncheck a radio button that is alone in its group.
        const long style = i == 0 ? wxRB_GROUP : 0;
        // The loop index is also the window id, which lets OnRadio take the event's id as the
        // compression code.
        buttons_[i] = new wxRadioButton(box, i, TiffCompressionChoices[i], wxDefaultPosition, wxDefaultSize,
                                        style, wxDefaultValidator, "radioButton");
        boxSizer->Add(buttons_[i], 0, wxALL, 5);
    }
    quality_ = CreateJpegQualitySlider(box, TiffJpegQualityOption, false);
    boxSizer->Add(quality_, 0, wxEXPAND | wxALL, 5);
    // Without an image there is nothing to rule JPEG out, so it stays available.
    const bool jpegAllowed = !image_ || TifCodec::CanUseJpegCompression(image_->format);
    buttons_[kJpegChoice]->Enable(jpegAllowed);
    content_->Add(boxSizer, 0, wxEXPAND);

    Bind(wxEVT_RADIOBUTTON, &omTiffPrefsPanel::OnRadio, this);
    // A code outside 0 to 3 would index past buttons_, so it falls back to "None".
    int initial =
        TiffCompressionOption < 0 || TiffCompressionOption >= kChoiceCount ? 0 : TiffCompressionOption;
    // A remembered JPEG choice that this image cannot use becomes ZIP. Pressing OK then stores
    // ZIP, since SaveSettings writes the compression without comparing.
    if (initial == kJpegChoice && !jpegAllowed) initial = kZipChoice;
    // The initial choice is sent as if the user had clicked it, so OnRadio both checks the button
    // and sets the state of the quality slider. The Bind above and the creation of quality_ must
    // therefore come first.
    wxCommandEvent select(wxEVT_RADIOBUTTON, initial);
    select.SetEventObject(buttons_[initial]);
    GetEventHandler()->ProcessEvent(select);

    wxString orders[2] = {byteOrderChoices[0], byteOrderChoices[1]};
    byteOrder_ = new wxRadioBox(this, wxID_ANY, T("Byte Order"), wxDefaultPosition, wxDefaultSize, 2, orders,
                                0, wxRA_SPECIFY_ROWS, wxDefaultValidator, "radioBox");
    byteOrder_->SetSelection(TiffByteOrderOption == 'b' ? 1 : 0);
    content_->Add(byteOrder_, 0, wxEXPAND | wxTOP, 8);
}

// An index outside the choices leaves the buttons alone but still disables the quality slider.
// SetValue sends no radio event, so OnRadio is not entered again.
void omTiffPrefsPanel::UpdateRadioStatus(int index) {
    if (index >= 0 && index < kChoiceCount) buttons_[index]->SetValue(true);
    quality_->Enable(index == kJpegChoice);
}

void omTiffPrefsPanel::OnRadio(wxCommandEvent& event) {
    UpdateRadioStatus(event.GetId());
}

void omTiffPrefsPanel::SaveSettings() {
    int checked = -1;
    for (int i = 0; i < kChoiceCount && checked < 0; ++i)
        if (buttons_[i]->GetValue()) checked = i;
    // With no button checked nothing is saved, the byte order included.
    if (checked < 0) return;
    TiffCompressionOption = checked;
    // The lower-case label, such as "lzw", is the text that LoadTiffSaveOptions compares against
    // at the next start.
    omApp::WriteCommonString(kTiffCompressionKey, wxString(TiffCompressionChoices[checked]).Lower(), false);
    // A quality moved under JPEG is dropped when the user then switches to another compression
    // before pressing OK.
    if (checked == kJpegChoice) {
        const int quality = quality_->GetValue();
        if (quality != TiffJpegQualityOption) {
            omApp::WriteCommonInt(kTiffJpegQualityKey, quality, false);
            TiffJpegQualityOption = quality;
        }
    }
    const bool bigEndian = byteOrder_->GetSelection() == 1;
    // Comparing as booleans makes any option value other than 'b' count as little-endian, so "LE"
    // is written only on a change from big-endian.
    if (bigEndian != (TiffByteOrderOption == 'b')) {
        omApp::WriteCommonString(kTiffByteOrderKey, bigEndian ? "BE" : "LE", false);
        TiffByteOrderOption = bigEndian ? 'b' : 'l';
    }
}

// The extension must already be in lower case, as ShowSaveOptions passes it. An extension without
// a branch here leaves panel_ null, which the layout and TransferDataFromWindow allow for.
omSavePrefsDialog::omSavePrefsDialog(wxWindow* parent, const wxString& extension, bool forceShow,
                                     const KelImage* image)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      forceShow_(forceShow) {
    wxString name;
    if (extension == "jpg") {
        panel_ = new omJpegPrefsPanel(this);
        name = "JPEG";
    } else if (extension == "png") {
        panel_ = new omPngPrefsPanel(this);
        name = "PNG";
    } else if (extension == "tif") {
        panel_ = new omTiffPrefsPanel(this, image);
        name = "TIFF";
    }
    // The format name is put in after translation, so one translated text serves all three
    // formats, as in "PNG Options".
    SetTitle(wxString::Format(T("%s Options"), name));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(14, 14);
    if (panel_) sizer->Add(panel_, 1, wxEXPAND | wxLEFT | wxRIGHT, 20);
    sizer->Add(12, 12);
    wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    if (wxButton* ok = buttons->GetAffirmativeButton()) ok->SetLabel(T("OK"));
    if (wxButton* cancel = buttons->GetCancelButton()) cancel->SetLabel(T("Cancel"));
    sizer->Add(buttons, 0, wxEXPAND | wxRIGHT, 8);
    // A forced dialog gets no check box, so check_ stays null and the hidden setting cannot be
    // changed from it.
    if (forceShow_) {
        sizer->Add(20, 20);
    } else {
        sizer->Add(10, 10);
        check_ = new wxCheckBox(this, wxID_ANY, T("Only show this dialog when the shift key is down"),
                                wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "check");
        // The box starts ticked when the dialog appeared only because Shift was held; clearing it
        // brings the dialog back for ordinary saves.
        check_->SetValue(SaveOptionsHidden == 1);
        sizer->Add(check_, 0, wxEXPAND | wxLEFT | wxRIGHT, 20);
        sizer->Add(20, 20);
    }
    SetSizerAndFit(sizer);
}

// Returning true lets the dialog close with wxID_OK, which ShowSaveOptions turns into permission
// to go on saving. The hidden state is stored before the panel's values, and only when it differs.
bool omSavePrefsDialog::TransferDataFromWindow() {
    if (!forceShow_ && check_) {
        const int hidden = check_->GetValue() ? 1 : 0;
        if (hidden != SaveOptionsHidden) {
            SaveOptionsHidden = hidden;
            omApp::WriteCommonInt(kSaveOptionsHiddenKey, hidden, false);
        }
    }
    if (panel_) panel_->SaveSettings();
    return true;
}
