/*
 * Turns a parameter set into a column of dialog rows. Generate walks the parameters in index
 * order, uses the type of each as an index into a table of row builders, and hands the builder a
 * Row that bundles what it needs. The builder creates its windows as children of parent, puts them
 * on the page sizer and answers the control, which Generate then enables or greys and lists in the
 * DialogInfo. A builder that answers null leaves nothing to list, and the walk goes on with the
 * next parameter.
 */
#include "window/dialoggenerator.h"

#include "gfxlib/filterparams.h"
#include "image/messages.h"
#include "window/dgaspecttextctrl.h"
#include "window/dgcheckbox.h"
#include "window/dgcolourpicker.h"
#include "window/dgdoubleslider.h"
#include "window/dgguilabel.h"
#include "window/dgoptionctrl.h"
#include "window/dgslider.h"
#include "window/dialoginfo.h"

#include <wx/control.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Made as a temporary for one builder call. A builder must not keep the Row itself; the controls
// get the addresses of the info and the parameter set it refers to, which must outlive them.
struct Row {
    DialogInfo& info;
    wxWindow* parent;
    FilterParams& params;
    int index;
    wxBoxSizer* page;
    const ParamTextTranslator& translate;

    wxString Name() const { return translate(params.GetName(index).Text()); }
    wxStaticText* NameLabel() const {
        auto* label =
            new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
        // SetLabelText shows the text literally. Passed to the constructor instead, a name such as
        // "Black & White" would lose its ampersand to an access key.
        label->SetLabelText(wxString::Format("%s", Name()));
        return label;
    }
    void AddRow(wxSizer* row) const { page->Add(row, 0, wxEXPAND | wxALL, 2); }
};

// Builds the row of one parameter type; answers its control with its windows listed, or null.
using RowBuilder = DGControl* (*)(const Row& row);

// Name label on the left, the slider with its value text on the right. The label is centred on the
// slider's height: GTK's slider is taller than a line of text.
template <class Slider, class... Mode>
DGControl* SliderRow(const Row& row, const char* widestValue, Mode... mode) {
    // Label and inner sizer both have proportion 1, so they share the row's width equally as far
    // as their minimum sizes allow. Within the inner half the slider takes what the value text
    // leaves.
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(row.NameLabel(), 1, wxALIGN_CENTER_VERTICAL);
    auto* value =
        new wxStaticText(row.parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // Reserves the width of the widest text expected, so that the slider keeps its length while
    // the value text grows and shrinks, for example from "5" to "100".
    value->SetSizeHints(row.parent->GetTextExtent(widestValue));
    // The mode pack is one DGSLIDER_ constant for DGSlider and empty for DGDoubleSlider, which
    // lets one template serve both constructors.
    auto* slider = new Slider(row.parent, &row.params, row.index, &row.info, value, mode...);
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(slider, 1);
    inner->Add(value, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    outer->Add(inner, 1);
    row.AddRow(outer);
    slider->AddWindow(slider);
    slider->AddWindow(value);
    return slider;
}

DGControl* IntRow(const Row& row) {
    return SliderRow<DGSlider>(row, "00000", DGSLIDER_PLAIN);
}
DGControl* PercentRow(const Row& row) {
    return SliderRow<DGSlider>(row, "00000", DGSLIDER_PERCENT);
}
DGControl* AngleRow(const Row& row) {
    return SliderRow<DGSlider>(row, "00000", DGSLIDER_ANGLE);
}
DGControl* DoubleRow(const Row& row) {
    return SliderRow<DGDoubleSlider>(row, "0000.00");
}

// The check box carries the name itself, so there is no separate label. Its constructor reads
// ampersands as access keys, hence the escaping: "A & B" is passed as "A && B" and shows as "A &
// B".
DGControl* BoolRow(const Row& row) {
    auto* box =
        new DGCheckBox(row.parent, &row.params, row.index, &row.info, wxControl::EscapeMnemonics(row.Name()));
    row.page->Add(box, 0, wxEXPAND | wxALL, 2);
    box->AddWindow(box);
    return box;
}

DGControl* OptionRow(const Row& row) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* label = row.NameLabel();
    // Gets the translator as well, because the item texts need translating and not just the name.
    auto* choice = new DGOptionCtrl(row.parent, &row.params, row.index, &row.info, row.translate);
    sizer->Add(label, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(choice, 1);
    row.AddRow(sizer);
    choice->AddWindow(choice);
    choice->AddWindow(label);
    return choice;
}

DGControl* ColourRow(const Row& row) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* label = row.NameLabel();
    auto* picker = new DGColourPicker(row.parent, &row.params, row.index, &row.info);
    sizer->Add(label, 1, wxALIGN_CENTER_VERTICAL);
    // The extra sizer fills the right half of the row while the picker, with proportion 0, keeps
    // its own width at the left of that half.
    auto* inner = new wxBoxSizer(wxHORIZONTAL);
    inner->Add(picker, 0, wxALIGN_CENTER);
    sizer->Add(inner, 1, wxALIGN_CENTER_VERTICAL);
    row.AddRow(sizer);
    picker->AddWindow(picker);
    picker->AddWindow(label);
    return picker;
}

DGControl* AspectRow(const Row& row) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* label = row.NameLabel();
    auto* text = new DGAspectTextCtrl(row.parent, &row.params, row.index, &row.info);
    sizer->Add(label, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(text, 1, wxALIGN_CENTER);
    row.AddRow(sizer);
    text->AddWindow(text);
    text->AddWindow(label);
    return text;
}

DGControl* GuiLabelRow(const Row& row) {
    auto* label = new DGGuiLabel(row.parent, &row.params, row.index, &row.info, row.translate);
    row.page->Add(label, 0, 0, 0);
    label->AddWindow(label);
    return label;
}

// Keeps the table complete. Generate calls the entry without testing it for null, so a type
// without a row still needs a function.
DGControl* NoRow(const Row&) {
    return nullptr;
}

// The types that have no control yet say so each time, and leave a placeholder in their place.
template <const char* Message, const char* Placeholder, int Border>
DGControl* PlaceholderRow(const Row& row) {
    ShowMessage("%s", Message);
    auto* text = new wxStaticText(row.parent, wxID_ANY, Placeholder);
    // The border flag is set just for a non-zero Border: the seed placeholder has 2 pixels around
    // it, the others none.
    row.page->Add(text, 0, wxALIGN_CENTER | (Border ? wxALL : 0), Border);
    // Null keeps the placeholder out of the DialogInfo, so UpdateAll does not come across it.
    return nullptr;
}

// Named arrays, because a string literal cannot be a template argument.
constexpr char kSeedMessage[] = "DialogGenerator SeedControl not yet implemented";
constexpr char kSeedText[] = "<SeedControl>";
constexpr char kPosMessage[] = "DialogGenerator  PositionControl  not yet implemented";
constexpr char kPosText[] = "<PositionControl>";
constexpr char kFontMessage[] = "DialogGenerator  FontControl not yet implemented";
constexpr char kFontText[] = "<FontControl>";
constexpr char kTextMessage[] = "DialogGenerator  TextControl not yet implemented";
constexpr char kTextText[] = "<TextControl>";

// By type code.
constexpr RowBuilder kRowBuilders[PARAM_TYPE_COUNT] = {
    IntRow,                                     // int
    PercentRow,                                 // pct
    BoolRow,                                    // bool
    PlaceholderRow<kSeedMessage, kSeedText, 2>, // seed
    AngleRow,                                   // angle
    OptionRow,                                  // opt
    ColourRow,                                  // color
    DoubleRow,                                  // double
    PlaceholderRow<kPosMessage, kPosText, 0>,   // pos
    PlaceholderRow<kFontMessage, kFontText, 0>, // font
    PlaceholderRow<kTextMessage, kTextText, 0>, // text
    AspectRow,                                  // aspectratio
    NoRow,                                      // histogram
    GuiLabelRow,                                // gui_label
};

} // namespace

DialogGenerator::DialogGenerator(ParamTextTranslator translate) : translate_(std::move(translate)) {}

// The windows become children of parent at once, but the sizer is not set on it here; that is left
// to the caller.
wxBoxSizer* DialogGenerator::Generate(DialogInfo& info, wxWindow* parent, FilterParams& params) {
    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(10, 30, 0, 0, 0);
    const int count = params.GetCount();
    for (int i = 0; i < count; ++i) {
        const int type = params.GetType(i);
        const u32 state = params.GetState(i);
        // UpdateAll makes the same test, but it walks existing controls. A parameter hidden now
        // gets no control, so showing it later takes a newly generated page.
        if (params.GetAttributeInt(i, "animonly", 0) != 0 || state == PARAM_STATE_HIDDEN) continue;
        // Guards the table access below. A type code outside the table is passed over without a
        // message.
        if (type < 0 || type >= PARAM_TYPE_COUNT) continue;
        DGControl* control = kRowBuilders[type](Row{info, parent, params, i, page, translate_});
        if (!control) continue;
        control->Enable(state == PARAM_STATE_NORMAL);
        // Skipped parameters leave no gap in the list: if parameter 1 of 0, 1 and 2 is hidden,
        // list position 1 holds the control of parameter 2. Use the control's GetIndex to get from
        // one to the other.
        info.AddControl(control);
    }
    return page;
}
