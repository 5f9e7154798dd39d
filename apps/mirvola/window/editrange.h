// The program's numeric entry: a text field with spin arrows beside it, holding one value kept in
// a range, changed by typing, by the arrows or by the cursor keys with modifier-scaled steps.
#pragma once

#include <wx/panel.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

class omEditRange;

// Sent (queued) for a user change that OnValueChanged did not handle; the control is the event
// object, its id the event's.
wxDECLARE_EVENT(EVT_EDIT_RANGE_CHANGED, wxCommandEvent);

class Edit : public wxTextCtrl {
public:
    Edit(omEditRange* range, wxWindow* parent, int width);

private:
    void OnChar(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    omEditRange* range_;
};

class Spin : public wxSpinButton {
public:
    Spin(omEditRange* range, wxWindow* parent);

private:
    void OnUp(wxSpinEvent& event);
    void OnDown(wxSpinEvent& event);
    omEditRange* range_;
};

class omEditRange : public wxPanel {
public:
    // For creation by type name: an empty panel.
    omEditRange();
    omEditRange(wxWindow* parent, wxWindowID id, double value, double min, double max, double step,
                int integerDigits, int minDecimals, int maxDecimals);
    ~omEditRange() override;

    // Stores the clamped value and rewrites the text, unless the value is the stored one.
    void SetValue(double v, bool notify);
    double GetValue() const { return value_; }
    double Clamp(double v) const;
    // A user change; true means it was handled and no event is to be queued.
    virtual bool OnValueChanged(double value);

    Edit* GetEdit() const { return edit_; }
    Spin* GetSpin() const { return spin_; }
    double GetStep() const { return step_; }
    // The text of the stored value, put into the field.
    void RewriteText();
    // The field's text changed: takes the number it holds, if any, without rewriting the text.
    void OnTextChanged();

private:
    // Answers whether the value changed.
    bool ChangeValue(double v, bool notify);

    bool textSync_ = true;
    Edit* edit_ = nullptr;
    Spin* spin_ = nullptr;
    double value_ = -1.0;
    double min_ = 0, max_ = 0, step_ = 0;
    int integerDigits_ = 0, minDecimals_ = 0, maxDecimals_ = 0;

    wxDECLARE_DYNAMIC_CLASS(omEditRange);
};
