// The save-options dialog and its format panels: a compression slider for PNG, a quality slider for
// JPEG, and compression, JPEG quality and byte order for TIFF.
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

class KelImage;
class wxCheckBox;
class wxRadioBox;
class wxRadioButton;
class wxSizer;
class wxSlider;
class wxStaticText;

// A titled slider between two end labels, showing its value while it moves.
class omSlider : public wxPanel {
public:
    omSlider(wxWindow* parent);
    virtual int GetValue();

protected:
    wxSlider* slider_ = nullptr;
};

class omSliderImpl : public omSlider {
public:
    omSliderImpl(wxWindow* parent, const wxString& title, const wxString& minLabel, const wxString& maxLabel,
                 int value, int minimum, int maximum, bool groupBox);
    ~omSliderImpl() override;

private:
    void OnScroll(wxCommandEvent& event);

    wxStaticText* valueLabel_ = nullptr;
    wxSizer* labelRow_ = nullptr;
};

omSlider* CreatePngCompressionSlider(wxWindow* parent, int value);
omSlider* CreateJpegQualitySlider(wxWindow* parent, int value, bool groupBox);

// One format's page of the dialog; each subclass's constructor calls Init.
class omPrefsPanel : public wxPanel {
public:
    explicit omPrefsPanel(wxWindow* parent);
    // Writes the values that changed into the option values and the settings.
    virtual void SaveSettings() = 0;
    virtual void DoCreate() = 0;

protected:
    void Init();

    wxSizer* content_ = nullptr;
};

class omPngPrefsPanel : public omPrefsPanel {
public:
    explicit omPngPrefsPanel(wxWindow* parent);
    void SaveSettings() override;
    void DoCreate() override;

private:
    omSlider* slider_ = nullptr;
};

class omJpegPrefsPanel : public omPrefsPanel {
public:
    explicit omJpegPrefsPanel(wxWindow* parent);
    void SaveSettings() override;
    void DoCreate() override;

private:
    omSlider* slider_ = nullptr;
};

class omTiffPrefsPanel : public omPrefsPanel {
public:
    static constexpr int kChoiceCount = 4;

    // With an image that has an alpha channel, JPEG compression is not offered.
    omTiffPrefsPanel(wxWindow* parent, const KelImage* image);
    void SaveSettings() override;
    void DoCreate() override;
    // Checks exactly button index; the quality slider is usable only for JPEG.
    void UpdateRadioStatus(int index);
    void OnRadio(wxCommandEvent& event);

private:
    const KelImage* image_;
    wxRadioButton* buttons_[kChoiceCount] = {};
    omSlider* quality_ = nullptr;
    wxRadioBox* byteOrder_ = nullptr;
};

class omSavePrefsDialog : public wxDialog {
public:
    // Without force-show, a check box lets the user see the dialog only while Shift is held.
    omSavePrefsDialog(wxWindow* parent, const wxString& extension, bool forceShow, const KelImage* image);
    bool TransferDataFromWindow() override;

    omPrefsPanel* GetPanel() const { return panel_; }
    wxCheckBox* GetCheckBox() const { return check_; }

private:
    bool forceShow_;
    omPrefsPanel* panel_ = nullptr;
    wxCheckBox* check_ = nullptr;
};
