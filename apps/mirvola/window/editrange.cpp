/*
 * Keeps one number in step with a text field and spin arrows. Keys and arrows go through SetValue,
 * which stores the value and rewrites the text, while typing goes through OnTextChanged, which
 * stores the number and leaves the text alone so that the user can go on typing. Both end in
 * ChangeValue, where the value is clamped, compared with the stored one and announced. When the
 * field loses the focus, its text is rewritten from the stored value.
 */
#include "window/editrange.h"

#include "window/imagedraw.h"
#include "window/numbertext.h"

#include <wx/sizer.h>

#include <algorithm>

wxDEFINE_EVENT(EVT_EDIT_RANGE_CHANGED, wxCommandEvent);
wxIMPLEMENT_DYNAMIC_CLASS(omEditRange, wxPanel);

Edit::Edit(omEditRange* range, wxWindow* parent, int width)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1), 0, wxDefaultValidator,
                 "text"),
      range_(range) {
    Bind(wxEVT_TEXT, [this](wxCommandEvent&) { range_->OnTextChanged(); });
    Bind(wxEVT_CHAR, &Edit::OnChar, this);
    Bind(wxEVT_KILL_FOCUS, &Edit::OnKillFocus, this);
    Bind(wxEVT_LEFT_DOWN, &Edit::OnLeftDown, this);
}

// The modifiers multiply: with a step of 0.5, Ctrl+Shift gives 0.5 * 2 * 10 = 10, so Up adds 10
// and Page Up adds 100.
void Edit::OnChar(wxKeyEvent& event) {
    double f = range_->GetStep();
    if (event.ShiftDown()) f *= 2;
    if (event.ControlDown()) f *= 10;
    if (event.AltDown()) f *= 100;
    const double value = range_->GetValue();
    switch (event.GetKeyCode()) {
    case WXK_UP:
        range_->SetValue(value + f, true);
        break;
    case WXK_DOWN:
        range_->SetValue(value - f, true);
        break;
    case WXK_PAGEUP:
        range_->SetValue(value + 10 * f, true);
        break;
    case WXK_PAGEDOWN:
        range_->SetValue(value - 10 * f, true);
        break;
    // Does not bring back an earlier value, since a typed number is stored as it is typed. It
    // replaces text that is unfinished or out of range by the stored value.
    case WXK_ESCAPE:
        range_->RewriteText();
        break;
    case WXK_TAB: {
        wxNavigationKeyEvent navigation;
        navigation.SetDirection(!event.ShiftDown());
        navigation.SetWindowChange(event.ControlDown());
        // Names the whole panel as the current focus, so that Tab leaves the control instead of
        // stopping at its spin arrows.
        navigation.SetCurrentFocus(range_);
        if (wxWindow* parent = range_->GetParent()) parent->GetEventHandler()->ProcessEvent(navigation);
        break;
    }
    default:
        break;
    }
    // This handler sees each character, so without Skip nothing could be typed into the field.
    event.Skip();
}

void Edit::OnKillFocus(wxFocusEvent& event) {
    range_->RewriteText();
    event.Skip();
}

void Edit::OnLeftDown(wxMouseEvent& event) {
    // The panel's handlers get the click first; one that handles it keeps it from the text field.
    if (!range_->GetEventHandler()->ProcessEvent(event)) event.Skip();
}

Spin::Spin(omEditRange* range, wxWindow* parent)
    : wxSpinButton(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxSP_VERTICAL | wxSP_ARROW_KEYS | wxSP_WRAP, "wxSpinButton"),
      range_(range) {
    Bind(wxEVT_SPIN_UP, &Spin::OnUp, this);
    Bind(wxEVT_SPIN_DOWN, &Spin::OnDown, this);
}

// Only the direction of the click counts; the button's own position is not read. Wrapping keeps
// that position from stopping at an end of its range.
void Spin::OnUp(wxSpinEvent& event) {
    range_->SetValue(range_->GetValue() + range_->GetStep(), true);
    event.Skip();
}

void Spin::OnDown(wxSpinEvent& event) {
    range_->SetValue(range_->GetValue() - range_->GetStep(), true);
    event.Skip();
}

omEditRange::omEditRange() = default;

omEditRange::omEditRange(wxWindow* parent, wxWindowID id, double value, double min, double max, double step,
                         int integerDigits, int minDecimals, int maxDecimals)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel") {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    edit_ = new Edit(this, this, ::GetTextExtent(parent, "####.####").x);
    spin_ = new Spin(this, this);
    sizer->Add(edit_, 1, wxALL | wxALIGN_CENTER_VERTICAL, 4);
    sizer->Add(4, 4);
    sizer->Add(spin_, 0, wxTOP | wxALIGN_CENTER_VERTICAL, 1);
    sizer->Add(2, 2);
    SetSizer(sizer);
    // Format and range must be set before SetValue, which clamps and writes the text with them.
    // With the initial range of 0 to 0, a value of 5 would be stored as 0.
    integerDigits_ = integerDigits;
    minDecimals_ = minDecimals;
    maxDecimals_ = maxDecimals;
    min_ = min;
    max_ = max;
    SetValue(value, false);
    step_ = step;
}

omEditRange::~omEditRange() {
    wxWindow* edit = edit_;
    wxWindow* spin = spin_;
    // Cleared before the deletes, so that an event sent while a child goes, such as a loss of
    // focus, finds null in RewriteText and returns.
    edit_ = nullptr;
    spin_ = nullptr;
    delete edit;
    delete spin;
}

double omEditRange::Clamp(double v) const {
    return std::min(max_, std::max(min_, v));
}

bool omEditRange::OnValueChanged(double) {
    return false;
}

bool omEditRange::ChangeValue(double v, bool notify) {
    v = Clamp(v);
    // Compared after clamping: at a maximum of 10, Up asks for 11, gets 10 and sends no event.
    if (v == value_) return false;
    value_ = v;
    if (notify && !OnValueChanged(v)) {
        wxCommandEvent changed(EVT_EDIT_RANGE_CHANGED, GetId());
        changed.SetEventObject(this);
        // Queued, so the handler runs after the current input is done. The event carries no
        // number; a handler reads GetValue and gets the value of that moment.
        AddPendingEvent(changed);
    }
    return true;
}

void omEditRange::SetValue(double v, bool notify) {
    if (!ChangeValue(v, notify)) return;
    RewriteText();
    if (spin_ && !spin_->IsEnabled()) spin_->Enable();
}

void omEditRange::RewriteText() {
    if (!edit_) return;
    // Setting the text sends wxEVT_TEXT, which would read the rounded text back: a value of 0.126
    // shown as 0.13 would become 0.13.
    textSync_ = false;
    edit_->SetValue(wxString::FromUTF8(FormatFloatText(value_, integerDigits_, minDecimals_, maxDecimals_)));
    textSync_ = true;
}

void omEditRange::OnTextChanged() {
    if (!textSync_ || !edit_) return;
    // Text without a number leaves the value as it was. In a range up to 10, typing 50 stores 10
    // while the field shows 50 until the text is rewritten.
    if (std::optional<double> v = ParseNumberText(edit_->GetValue().ToStdString(wxConvUTF8))) {
        ChangeValue(*v, true);
        Enable(true);
    }
}
