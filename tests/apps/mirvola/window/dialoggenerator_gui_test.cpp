/*
 * Builds settings pages from parameter declarations and checks that controls and parameter set
 * stay in step in both directions. Values put into the set must show after an update; input, sent
 * as events or through a simulated mouse and keyboard, must reach the set and be reported to a
 * recording DialogInfo. The catalogue and the engine's filters supply declarations in bulk, and
 * the smaller tests pin ranges, texts, states and write timing. The last test covers when a
 * settings page is rebuilt and when it is merely refreshed. A page refers to its set and info, so
 * it is taken down before they go.
 */
#include "engine/filters/filtercatalog.h"
#include "gfxlib/filterdescription.h"
#include "gfxlib/filters/catalogue.h"
#include "image/messages.h"
#include "window/dgaspecttextctrl.h"
#include "window/dgcheckbox.h"
#include "window/dgcolourpicker.h"
#include "window/dgdoubleslider.h"
#include "window/dgguilabel.h"
#include "window/dgoptionctrl.h"
#include "window/dgslider.h"
#include "window/dialoggenerator.h"
#include "window/dialoginfo.h"
#include "window/paramset.h"
#include "window/settingspage.h"
#include "windowharness.h"

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// At namespace level because the message sink is a plain function with no object to carry the
// list; SetUp empties it.
std::vector<std::string> messages;
void RecordMessage(const char* text) {
    messages.push_back(text);
}

class RecordingInfo : public DialogInfo {
public:
    // Keeps the indices in order and with repeats, so tests can check how often a change was
    // reported as well as for which parameter.
    void ParameterChanged(int index) override { changes.push_back(index); }
    std::vector<int> changes;
};

class ParamPageTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        messages.clear();
        previousSink_ = SetMessageSink(RecordMessage);
        frame = MakeFrame(wxSize(420, 300), "settings");
        panel = new wxPanel(frame);
        frame->SendSizeEvent();
    }
    void TearDown() override {
        // The controls go before the info they report to, since Generate was given it by
        // reference.
        panel->DestroyChildren();
        info.reset();
        SetMessageSink(previousSink_);
        WindowTest::TearDown();
    }

    // A fresh page for the set, the frame fitted around it.
    void Build(FilterParams& set) {
        // Drops the old page's sizer, which wxWidgets deletes here, before the windows it arranged
        // are destroyed. The page pointer is stale from here until Generate answers a new one.
        panel->SetSizer(nullptr);
        panel->DestroyChildren();
        info = std::make_unique<RecordingInfo>();
        page = generator.Generate(*info, panel, set);
        panel->SetSizer(page);
        // The page's minimum size depends on its rows, so the frame is resized for each page; the
        // extra 8 pixels keep rows from being cut off in clicks and screenshots.
        frame->SetClientSize(page->GetMinSize() + wxSize(8, 8));
        panel->SetSize(frame->GetClientSize());
        panel->Layout();
        Settle(30);
    }
    void Build(const char* declarations) {
        // The fixture owns the set because the controls go on writing into it after this call
        // returns.
        params = std::make_unique<FilterParams>(declarations);
        Build(*params);
    }
    // Looks up by parameter index, not by position in the info: parameters without a control leave
    // gaps. The answer is null both when the parameter has no control and when its control is of
    // another class.
    template <class T> T* ControlOf(int index) const {
        for (int i = 0; i < info->GetControlCount(); ++i)
            if (info->GetControl(i)->GetIndex() == index) return dynamic_cast<T*>(info->GetControl(i));
        return nullptr;
    }
    // A wheel step as the X server gives it: button 4 up, 5 down (the simulator offers no wheel).
    void Wheel(wxWindow* window, bool up) {
        // The X server delivers a button event to the window under the pointer, so the pointer has
        // to be over the control first.
        MoveMouse(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
        Display* display = gdk_x11_get_default_xdisplay();
        XTestFakeButtonEvent(display, up ? 4 : 5, True, CurrentTime);
        XTestFakeButtonEvent(display, up ? 4 : 5, False, CurrentTime);
        // Xlib buffers requests; without the flush the step might not have reached the server
        // while Settle waits for its effect.
        XFlush(display);
        Settle(60);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
    wxBoxSizer* page = nullptr;
    DialogGenerator generator;
    std::unique_ptr<RecordingInfo> info;
    std::unique_ptr<FilterParams> params;

private:
    MessageSink previousSink_ = nullptr;
};

bool ValueLabelShows(DGSlider* slider, int value) {
    const wxString shown = static_cast<wxStaticText*>(slider->GetWindows()[1])->GetLabel();
    // Compares just the start, because a unit can follow the number, as in "37%".
    return shown.StartsWith(wxString::Format("%d", value));
}

void SendScrollEvent(wxSlider* slider, int position, wxEventType type = wxEVT_SCROLL_CHANGED) {
    // Setting the value from code sends no scroll event in wxWidgets, so the event is made by
    // hand. ProcessEvent runs the handlers before it returns, and callers can check the set at
    // once.
    slider->SetValue(position);
    wxScrollEvent event(type, slider->GetId(), position, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

// Gives the parameter a value the control does not show yet, and checks that it shows it; then
// changes the control as its user event does and checks the set holds the new value. Answers a
// description of what failed, or "".
std::string RoundTrip(FilterParams& set, DGControl* control, RecordingInfo& info) {
    const int i = control->GetIndex();
    const size_t before = info.changes.size();
    // Demands one new report since the start of the round trip, for this parameter. Showing a
    // stored value therefore must not report anything either.
    auto wrote = [&](const char* what) -> std::string {
        if (info.changes.size() != before + 1 || info.changes.back() != i)
            return std::string(what) + ": the change was not reported once";
        return "";
    };
    if (auto* s = dynamic_cast<DGSlider*>(control)) {
        const int lo = s->GetMin(), hi = s->GetMax();
        if (hi - lo < 3) return "slider range too small";
        // Two inner positions a third apart: 0 to 100 gives 33 and 66. With a range below 3 the
        // first would fall on the minimum, as 2 / 3 is 0, which is why such a range is turned
        // away.
        const int shown = lo + (hi - lo) / 3, chosen = lo + 2 * (hi - lo) / 3;
        set.SetInt(i, shown);
        s->UpdateFromParams();
        if (s->GetValue() != shown) return "slider does not show the stored value";
        if (!ValueLabelShows(s, shown)) return "value text does not follow";
        SendScrollEvent(s, chosen);
        if (set.GetInt(i, 0) != chosen) return "slider value not stored";
        return wrote("slider");
    }
    if (auto* s = dynamic_cast<DGDoubleSlider*>(control)) {
        const int lo = s->GetMin(), hi = s->GetMax();
        const int shown = lo + (hi - lo) / 3, chosen = lo + 2 * (hi - lo) / 3;
        // A double slider counts in hundredths. For the range 50 to 200 the shown position is 100,
        // stored as 1.0, and the chosen one is 150, stored as 1.5.
        set.SetDouble(i, shown / 100.0);
        s->UpdateFromParams();
        if (s->GetValue() != shown) return "double slider shows " + std::to_string(s->GetValue());
        SendScrollEvent(s, chosen);
        if (std::fabs(set.GetDouble(i, 0.0) - chosen / 100.0) > 1e-9) return "double slider value not stored";
        // Reading back the value just written must find the same position, or the thumb would
        // creep by a step with each update.
        s->UpdateFromParams();
        if (s->GetValue() != chosen) return "double slider moves after its own write";
        return wrote("double slider");
    }
    if (auto* c = dynamic_cast<DGOptionCtrl*>(control)) {
        Strings items;
        set.GetItems(i, items);
        if (c->GetCount() != items.Count() || items.Count() < 2) return "choice items";
        // The last item is shown and item 0 is picked afterwards. They differ because lists with
        // fewer than two items were turned away above.
        const int shown = int(items.Count()) - 1;
        set.SetInt(i, shown);
        c->UpdateFromParams();
        if (c->GetSelection() != shown) return "choice does not show the stored item";
        c->SetSelection(0);
        wxCommandEvent event(wxEVT_CHOICE, c->GetId());
        event.SetEventObject(c);
        event.SetInt(0);
        c->GetEventHandler()->ProcessEvent(event);
        if (set.GetInt(i, 0) != 0) return "choice not stored";
        return wrote("choice");
    }
    if (auto* b = dynamic_cast<DGCheckBox*>(control)) {
        // The stored state is flipped and then put back through the control, so both directions
        // are checked whatever the default is, and the set ends in its old state.
        const bool was = set.GetInt(i, 0) != 0;
        set.SetInt(i, was ? 0 : 1);
        b->UpdateFromParams();
        if (b->GetValue() == was) return "check box does not show the stored state";
        b->SetValue(was);
        wxCommandEvent event(wxEVT_CHECKBOX, b->GetId());
        event.SetEventObject(b);
        event.SetInt(was ? 1 : 0);
        b->GetEventHandler()->ProcessEvent(event);
        if ((set.GetInt(i, 0) != 0) != was) return "check box not stored";
        return wrote("check box");
    }
    if (auto* p = dynamic_cast<DGColourPicker*>(control)) {
        // Red sits in the highest of the three bytes. Three different bytes in each value would
        // show up a swapped order.
        set.SetInt(i, 0x123456);
        p->UpdateFromParams();
        if (p->GetColour() != wxColour(0x12, 0x34, 0x56)) return "swatch does not show the stored colour";
        p->SetColour(wxColour(0xAB, 0xCD, 0xEF));
        // Calls the hook directly, which stands for a confirmed dialog; SetColour alone changes
        // the swatch but not the set.
        p->OnColourChanged();
        if (set.GetInt(i, 0) != 0xABCDEF) return "colour not stored";
        return wrote("colour");
    }
    if (auto* t = dynamic_cast<DGAspectTextCtrl*>(control)) {
        set.SetAspectRatio(i, AspectRatioValue{1.5, ASPECT_ANY});
        t->UpdateFromParams();
        if (t->GetValue() != "3:2") return "aspect field shows " + t->GetValue().ToStdString();
        // Counted from here instead of from the start, because filling the field from the set can
        // itself pass through its change handling.
        const size_t mid = info.changes.size();
        // Setting a text control's value does send a text event, so this needs no handmade event
        // as the controls above do.
        t->SetValue("16:9");
        if (std::fabs(set.GetAspectRatio(i).ratio - 16.0 / 9.0) > 1e-9) return "aspect ratio not stored";
        if (info.changes.size() != mid + 1) return "aspect change not reported once";
        return "";
    }
    // A label has no value to store, so there is nothing to check beyond its presence.
    if (dynamic_cast<DGGuiLabel*>(control)) return "";
    return "unknown control kind";
}

// The types expected to get a control. The catalogue test uses it in both directions: for a type
// not listed here, a control on the page is a failure.
bool HasControl(int type) {
    switch (type) {
    case PARAM_INT:
    case PARAM_PCT:
    case PARAM_BOOL:
    case PARAM_ANGLE:
    case PARAM_OPT:
    case PARAM_COLOR:
    case PARAM_DOUBLE:
    case PARAM_ASPECTRATIO:
    case PARAM_GUI_LABEL:
        return true;
    default:
        return false;
    }
}

// These types get a placeholder text and one message instead of a control. Types in neither list
// are expected to leave no message.
bool HasPlaceholder(int type) {
    return type == PARAM_SEED || type == PARAM_POS || type == PARAM_FONT || type == PARAM_TEXT;
}

// Parameters meant for animation alone and hidden ones get no row and, for the placeholder types,
// no message.
bool Visible(FilterParams& set, int i) {
    return set.GetAttributeInt(i, "animonly", 0) == 0 && set.GetState(i) != PARAM_STATE_HIDDEN;
}

TEST_F(ParamPageTest, EveryCatalogueRecordBuildsAPageWhoseControlsRoundTrip) {
    std::vector<bool> kinds(PARAM_TYPE_COUNT, false);
    for (const CatalogueFilter& row : FilterCatalogue()) {
        FilterDescription description(row.record);
        SCOPED_TRACE(description.name.Text());
        FilterParams set(description.params.Text());
        // Emptied before the page is built, since the count compared below is that of this page's
        // placeholders alone.
        messages.clear();
        Build(set);
        int controls = 0;
        size_t placeholders = 0;
        for (int i = 0; i < set.GetCount(); ++i) {
            const int type = set.GetType(i);
            DGControl* control = ControlOf<DGControl>(i);
            if (!Visible(set, i) || !HasControl(type)) {
                EXPECT_EQ(control, nullptr) << set.GetName(i).Text();
                // Adds 1 when both conditions hold, so a hidden seed or text parameter is not
                // expected to send a message.
                placeholders += Visible(set, i) && HasPlaceholder(type);
                continue;
            }
            kinds[size_t(type)] = true;
            ++controls;
            ASSERT_NE(control, nullptr) << set.GetName(i).Text();
            EXPECT_TRUE(control->GetWindows()[0]->IsEnabled());
            EXPECT_EQ(RoundTrip(set, control, *info), "") << set.GetName(i).Text();
        }
        // Together with the lookups above this shows that no control exists beyond the expected
        // ones, such as a second one for the same parameter.
        EXPECT_EQ(info->GetControlCount(), controls);
        EXPECT_EQ(messages.size(), placeholders);
    }
    panel->DestroyChildren();
    // The catalogue's records between them use all these kinds, so each row builder ran above.
    for (const int type :
         {PARAM_INT, PARAM_PCT, PARAM_BOOL, PARAM_ANGLE, PARAM_OPT, PARAM_COLOR, PARAM_DOUBLE})
        EXPECT_TRUE(kinds[size_t(type)]) << ParamTypeNames[type];
}

// Every row shows its parameter's state: hidden ones have no control, greyed ones are disabled.
void ExpectStatesShown(FilterParams& set, const std::function<DGControl*(int)>& controlOf, int& greyed,
                       int& hidden) {
    for (int i = 0; i < set.GetCount(); ++i) {
        const u32 state = set.GetState(i);
        greyed += state == PARAM_STATE_DISABLED;
        hidden += state == PARAM_STATE_HIDDEN;
        DGControl* control = controlOf(i);
        if (state == PARAM_STATE_HIDDEN) {
            EXPECT_EQ(control, nullptr) << set.GetName(i).Text();
        }
        // A visible parameter can lack a control too, for instance when its type has none, so null
        // is not a failure here.
        if (!control) continue;
        for (wxControl* window : control->GetWindows()) {
            // Covers all windows the control lists, so a value text or name label left enabled
            // beside a greyed control fails as well.
            EXPECT_EQ(window->IsEnabled(), state == PARAM_STATE_NORMAL) << set.GetName(i).Text();
        }
    }
}

TEST_F(ParamPageTest, EngineFiltersShowTheirStateTexts) {
    FilterCatalog catalog;
    int greyed = 0, hidden = 0, shots = 0;
    for (int nr = 0; nr < catalog.GetFilterCount(); ++nr) {
        // The defaults and every preset: the engine's state texts depend on the values.
        for (int preset = -1; preset < catalog.GetPresetCount(nr); ++preset) {
            SCOPED_TRACE(std::string(catalog.GetFilterName(nr)) + " preset " + std::to_string(preset));
            FilterParamsAnswer answer;
            answer.hasParams = true;
            answer.description = catalog.GetParamDescription(nr);
            answer.values = preset < 0 ? catalog.GetDefaultParams(nr) : catalog.GetPresetParams(nr, preset);
            // The state text is worked out from the same values the set will hold; the defaults'
            // text could grey the wrong rows for a preset.
            answer.guiStatus = catalog.GetGuiStatus(nr, answer.values.Text());
            std::unique_ptr<FilterParams> set = MakeFilterParams(answer);
            // The page for the defaults is built in any case, a preset's page just when some state
            // is not normal. This skips presets with nothing new to show.
            bool special = preset < 0;
            for (int i = 0; i < set->GetCount(); ++i) special |= set->GetState(i) != PARAM_STATE_NORMAL;
            if (!special) continue;
            Build(*set);
            ExpectStatesShown(
                *set, [this](int i) { return ControlOf<DGControl>(i); }, greyed, hidden);
            // A few of the fuller pages, for a person to look at.
            if (preset < 0 && info->GetControlCount() >= 4 && shots < 4) {
                std::string name = catalog.GetFilterName(nr);
                std::replace(name.begin(), name.end(), ' ', '_');
                SaveScreenshot(Grab(frame), "settingspage_" + name);
                ++shots;
            }
            // The set belongs to this round of the loop and is destroyed at its end, so the page
            // whose controls refer to it has to go first.
            panel->SetSizer(nullptr);
            panel->DestroyChildren();
        }
    }
    std::printf("states in the engine's pages: %d greyed, %d hidden\n", greyed, hidden);
    // Guards the test itself: with no hidden parameter in the engine's filters, the check for
    // missing controls would have passed without being exercised.
    EXPECT_GT(hidden, 0) << "some engine state text hides a parameter";
}

TEST_F(ParamPageTest, StateTextGreysAndHidesRows) {
    Build("int Size; def=20; pct Hidden; opt Style; items=Soft|Hard; color Tint; def=#336699; "
          "aspectratio Shape; double Amount; def=0.5; bool Sharp;");
    // The text holds pairs of name and state: 0 is normal, 1 greyed, 2 hidden. Amount and Sharp
    // are not named and stay normal.
    ASSERT_TRUE(params->SetStates("Size|1|Hidden|2|Style|1|Tint|1|Shape|1"));
    // Built again because a hidden parameter is left out when the page is generated; the page from
    // the first call still has its row.
    Build(*params);
    EXPECT_EQ(ControlOf<DGControl>(1), nullptr);
    auto* size = ControlOf<DGSlider>(0);
    ASSERT_NE(size, nullptr);
    EXPECT_FALSE(size->IsEnabled());
    EXPECT_FALSE(size->GetWindows()[1]->IsEnabled()) << "the value text greys with the slider";
    // The name label of a slider row stays as it is; it is the first item of the row.
    wxSizer* sizeRow = page->GetItem(size_t(1))->GetSizer();
    EXPECT_TRUE(sizeRow->GetItem(size_t(0))->GetWindow()->IsEnabled());
    for (const int i : {2, 3, 4}) {
        DGControl* control = ControlOf<DGControl>(i);
        ASSERT_NE(control, nullptr);
        ASSERT_EQ(control->GetWindows().size(), 2u);
        EXPECT_FALSE(control->GetWindows()[0]->IsEnabled()) << i;
        EXPECT_FALSE(control->GetWindows()[1]->IsEnabled()) << "name label greyed too, " << i;
    }
    EXPECT_TRUE(ControlOf<DGDoubleSlider>(5)->IsEnabled());
    EXPECT_TRUE(ControlOf<DGCheckBox>(6)->IsEnabled());
    SaveScreenshot(Grab(frame), "settingspage_states");
    // Shown again with other states, the controls follow without a new page; hidden ones stay.
    params->SetStates("Size|0|Style|0|Tint|0|Shape|0");
    info->UpdateAll(*params);
    for (const int i : {0, 2, 3, 4})
        for (wxControl* window : ControlOf<DGControl>(i)->GetWindows()) EXPECT_TRUE(window->IsEnabled()) << i;
}

TEST_F(ParamPageTest, APageOfHiddenAndAnimationOnlyParametersHoldsOnlyTheSpacer) {
    // Four ways to get no row: an animation-only parameter, two hidden ones of different types,
    // and a declaration with the type word foo.
    params = std::make_unique<FilterParams>("pct Tremor; def=10; animonly=true; int Size; bool X; foo Bar;");
    params->SetStateByName("Size", PARAM_STATE_HIDDEN);
    params->SetStateByName("X", PARAM_STATE_HIDDEN);
    Build(*params);
    ASSERT_EQ(page->GetItemCount(), 1u);
    EXPECT_TRUE(page->GetItem(size_t(0))->IsSpacer());
    EXPECT_EQ(page->GetItem(size_t(0))->GetMinSize(), wxSize(10, 30));
    EXPECT_EQ(info->GetControlCount(), 0);
}

TEST_F(ParamPageTest, SlidersShowRangesAndValueTexts) {
    Build("int Size; min=5; max=50; def=20; pct Amount; def=37; angle Turn; def=45; "
          "double Radius; min=0.5; max=2; def=1.25; angle Wide; def=-90;");
    auto* size = ControlOf<DGSlider>(0);
    // The double slider further down works in hundredths: 0.5 to 2 becomes 50 to 200, and the
    // default 1.25 becomes 125.
    EXPECT_EQ(size->GetMin(), 5);
    EXPECT_EQ(size->GetMax(), 50);
    EXPECT_EQ(size->GetValue(), 20);
    struct Case {
        int index;
        const char* text;
    };
    // A negative angle is shown as its equal within the full turn: -90 + 360 = 270. The bytes C2
    // B0 are the degree sign in UTF-8.
    for (const Case& c :
         {Case{0, "20"}, Case{1, "37%"}, Case{2, "45\xC2\xB0"}, Case{3, "1.25"}, Case{4, "270\xC2\xB0"}})
        EXPECT_EQ(static_cast<wxStaticText*>(ControlOf<DGControl>(c.index)->GetWindows()[1])->GetLabel(),
                  wxString::FromUTF8(c.text))
            << c.index;
    auto* turn = ControlOf<DGSlider>(2);
    EXPECT_EQ(turn->GetMax(), 360);
    auto* radius = ControlOf<DGDoubleSlider>(3);
    EXPECT_EQ(radius->GetMin(), 50);
    EXPECT_EQ(radius->GetMax(), 200);
    EXPECT_EQ(radius->GetValue(), 125);
    // No value text is clipped: each label is at least as wide as its text.
    for (int i = 0; i < info->GetControlCount(); ++i) {
        auto* label = static_cast<wxStaticText*>(info->GetControl(i)->GetWindows()[1]);
        // Checked by measuring, since a label sized for a short text would cut off a longer one
        // without any other sign.
        EXPECT_GE(label->GetSize().x, label->GetTextExtent(label->GetLabel()).x) << i;
    }
    SaveScreenshot(Grab(frame), "settingspage_sliders");
}

TEST_F(ParamPageTest, TheDegreeSignFallsBackWhenTheLanguageCannotShowIt) {
    struct Case {
        CharsetConverter convert;
        const char* text;
    };
    // The converters report through ok whether a text can be shown. The first accepts all, the
    // second refuses just the degree sign and gets the similar-looking C2 BA, the third refuses
    // both and gets the plain " deg.".
    const Case cases[] = {
        {[](const char* s, bool* ok) { return *ok = true, std::string(s); }, "45\xC2\xB0"},
        {[](const char* s, bool* ok) { return *ok = std::string(s) != "\xC2\xB0", std::string(s); },
         "45\xC2\xBA"},
        {[](const char*, bool* ok) { return *ok = false, std::string(); }, "45 deg."},
    };
    for (const Case& c : cases) EXPECT_EQ(AngleValueText(45, c.convert), wxString::FromUTF8(c.text));
}

TEST_F(ParamPageTest, AnIntegerSliderWritesOnReleaseOnKeysAndOnAWheelStep) {
    Build("int Size; min=0; max=100; def=50; double Radius; min=0; max=10; def=5;");
    auto* slider = ControlOf<DGSlider>(0);
    const wxSize s = slider->GetClientSize();
    MoveMouse(slider, wxPoint(s.x / 4, s.y / 2));
    input.MouseDown();
    Settle(20);
    // The drag runs from a quarter to three quarters of the width, as 6 / 12 is added to 1 / 4. It
    // ends well away from the middle, where the default 50 lies.
    for (int step = 1; step <= 6; ++step) MoveMouse(slider, wxPoint(s.x / 4 + step * s.x / 12, s.y / 2));
    EXPECT_TRUE(info->changes.empty()) << "nothing is written while the thumb is dragged";
    EXPECT_EQ(params->GetInt(0, 0), 50);
    input.MouseUp();
    Settle(40);
    ASSERT_EQ(info->changes, std::vector<int>{0}) << "one write when the thumb is let go";
    // Compared with the slider instead of a fixed number, because the position a pixel maps to
    // depends on the theme's slider metrics.
    EXPECT_EQ(params->GetInt(0, 0), slider->GetValue());
    EXPECT_NE(slider->GetValue(), 50);

    // The list is emptied before each kind of input, so that a single entry afterwards means a
    // single write by that input.
    info->changes.clear();
    // Key presses go to the window with the focus.
    slider->SetFocus();
    Settle(20);
    const int before = slider->GetValue();
    Key(WXK_RIGHT);
    EXPECT_NE(slider->GetValue(), before);
    EXPECT_EQ(params->GetInt(0, 0), slider->GetValue());
    EXPECT_EQ(info->changes, std::vector<int>{0});

    info->changes.clear();
    const int beforeWheel = slider->GetValue();
    Wheel(slider, true);
    EXPECT_NE(slider->GetValue(), beforeWheel) << "the wheel step reached the slider";
    EXPECT_EQ(params->GetInt(0, 0), slider->GetValue()) << "and the parameter";
    EXPECT_EQ(info->changes, std::vector<int>{0}) << "once";
    EXPECT_EQ(static_cast<wxStaticText*>(slider->GetWindows()[1])->GetLabel(),
              wxString::Format("%d", slider->GetValue()));
}

TEST_F(ParamPageTest, ADoubleSliderWritesWhileTheThumbIsDragged) {
    Build("double Radius; min=0; max=10; def=2;");
    auto* slider = ControlOf<DGDoubleSlider>(0);
    const wxSize s = slider->GetClientSize();
    MoveMouse(slider, wxPoint(s.x / 5, s.y / 2));
    input.MouseDown();
    Settle(20);
    // Moves from a fifth to four fifths of the width; the set is checked before the button is
    // released, which is where this slider differs from the integer one.
    for (int step = 1; step <= 6; ++step) MoveMouse(slider, wxPoint(s.x / 5 + step * s.x / 10, s.y / 2));
    // A lower bound, not an exact count: neighbouring moves may be merged or end at the same
    // position.
    EXPECT_GE(info->changes.size(), 3u) << "the parameter follows the thumb";
    EXPECT_NEAR(params->GetDouble(0, 0.0), slider->GetValue() / 100.0, 1e-9);
    input.MouseUp();
    Settle(40);
    EXPECT_NEAR(params->GetDouble(0, 0.0), slider->GetValue() / 100.0, 1e-9);
    EXPECT_EQ(static_cast<wxStaticText*>(slider->GetWindows()[1])->GetLabel(),
              wxString::Format("%3.2f", slider->GetValue() / 100.0));
}

TEST_F(ParamPageTest, ScrollNotificationsWriteOncePerNewPosition) {
    Build("int Size; def=10; double Radius; min=0; max=10; def=1;");
    auto* size = ControlOf<DGSlider>(0);
    SendScrollEvent(size, 30, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_TRUE(info->changes.empty());
    EXPECT_EQ(params->GetInt(0, 0), 10);
    // A release is followed by the changed notification at the same position: one write.
    SendScrollEvent(size, 30, wxEVT_SCROLL_THUMBRELEASE);
    SendScrollEvent(size, 30, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(info->changes, std::vector<int>{0});
    EXPECT_EQ(params->GetInt(0, 0), 30);
    auto* radius = ControlOf<DGDoubleSlider>(1);
    info->changes.clear();
    // 29 is a telling position: 0.29 * 100 is 28.999999999999996 in double arithmetic, so a
    // conversion that cuts off the fraction would show 28 after the update below.
    SendScrollEvent(radius, 29, wxEVT_SCROLL_THUMBTRACK);
    SendScrollEvent(radius, 29, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(info->changes, std::vector<int>{1});
    EXPECT_DOUBLE_EQ(params->GetDouble(1, 0.0), 0.29);
    info->UpdateAll(*params);
    EXPECT_EQ(radius->GetValue(), 29) << "a value the slider wrote shows at the same place again";
}

TEST_F(ParamPageTest, CheckBoxColourAndAspectFieldTakeInput) {
    Build("bool Sharp; def=0; color Tint; def=#FFE090; aspectratio Shape; def=1.5|L;");
    // The field's own text passes through its change handling once while the page is built, and
    // writes back the ratio it shows.
    EXPECT_EQ(info->changes, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(params->GetAspectRatio(2).ratio, 1.5);
    info->changes.clear();
    auto* box = ControlOf<DGCheckBox>(0);
    // Near the left end, where the box itself is, and at half height, so the click does not depend
    // on the length of the label.
    Click(box, wxPoint(8, box->GetClientSize().y / 2));
    EXPECT_EQ(params->GetInt(0, 0), 1);
    EXPECT_TRUE(box->GetValue());
    auto* tint = ControlOf<DGColourPicker>(1);
    EXPECT_EQ(tint->GetColour(), wxColour(0xFF, 0xE0, 0x90));
    colourAnswer = wxColour(0x12, 0x34, 0x56);
    Click(tint, wxPoint(10, 10));
    ASSERT_EQ(colourDialogs.size(), 1u);
    EXPECT_EQ(colourDialogs[0], wxColour(0xFF, 0xE0, 0x90));
    EXPECT_EQ(params->GetInt(1, 0), 0x00123456);
    auto* shape = ControlOf<DGAspectTextCtrl>(2);
    EXPECT_EQ(shape->GetValue(), "3:2");
    Click(shape, wxPoint(10, shape->GetClientSize().y / 2));
    // Selects the whole text, so that the typing replaces "3:2" instead of being inserted into it.
    Key('A', wxMOD_CONTROL);
    // The letters are dropped as they are typed, leaving "4:3".
    Type("a4b:3");
    EXPECT_EQ(shape->GetValue(), "4:3");
    EXPECT_NEAR(params->GetAspectRatio(2).ratio, 4.0 / 3.0, 1e-9);
    // The typed text carries a ratio alone; the landscape orientation comes from the L in the
    // declaration and must survive the write.
    EXPECT_EQ(params->GetAspectRatio(2).orientation, ASPECT_LANDSCAPE) << "the orientation is kept";
    // Just the first two reports are pinned. Those of the aspect field follow, and their number
    // depends on the keystrokes.
    EXPECT_EQ(info->changes.front(), 0);
    EXPECT_EQ(info->changes[1], 1);
    SaveScreenshot(Grab(frame), "settingspage_choices");
}

TEST_F(ParamPageTest, AChoiceWritesTheItemTheUserPicks) {
    Build("opt Style; items=Soft|Hard|Smeared; def=0;");
    auto* style = ControlOf<DGOptionCtrl>(0);
    EXPECT_EQ(style->GetSelection(), 0);
    // GTK's combo box steps to the next item on a wheel step over it.
    Wheel(style, false);
    EXPECT_EQ(style->GetSelection(), 1);
    EXPECT_EQ(params->GetInt(0, 0), 1);
    EXPECT_EQ(info->changes, std::vector<int>{0});
    // A stored value past the items (an old preset, a shorter list) shows no item.
    params->SetInt(0, 7);
    info->UpdateAll(*params);
    EXPECT_EQ(style->GetSelection(), wxNOT_FOUND);
    // Writing back the empty selection would lose the stored value merely because the page was
    // shown.
    EXPECT_EQ(params->GetInt(0, 0), 7) << "showing it writes nothing";
}

TEST_F(ParamPageTest, AspectFieldCleansAndParsesWhatIsTyped) {
    Build("aspectratio Shape;");
    auto* shape = ControlOf<DGAspectTextCtrl>(0);
    struct Case {
        const char* typed;
        const char* shown;
        double ratio;
    };
    // The cases cover a comma taken as the decimal point, a zero second number that leaves the
    // first as the ratio, stray letters, a lone number, and an empty field, which stores 0.
    for (const Case& c : {Case{"16:9", "16:9", 16.0 / 9.0}, Case{"1,5", "1.5", 1.5}, Case{"4:0", "4:0", 4.0},
                          Case{"a4b:3", "4:3", 4.0 / 3.0}, Case{"ab4", "4", 4.0}, Case{"", "", 0.0}}) {
        // Starts from a text that differs from all the cases, so each one is a real change to the
        // field.
        shape->SetValue("9");
        info->changes.clear();
        shape->SetValue(c.typed);
        EXPECT_EQ(shape->GetValue(), c.shown) << c.typed;
        EXPECT_NEAR(params->GetAspectRatio(0).ratio, c.ratio, 1e-9) << c.typed;
        // Cleaning "a4b:3" rewrites the field to "4:3", and that second change of text must not
        // lead to a second report.
        EXPECT_EQ(info->changes.size(), 1u) << c.typed;
    }
}

TEST_F(ParamPageTest, NamesAndItemsPassThroughTheTranslatorUnlessTheParameterSaysNot) {
    // Upper case makes it visible which texts went through the translator and which were left as
    // declared.
    DialogGenerator loud([](const char* text) { return wxString::FromUTF8(text).Upper(); });
    params = std::make_unique<FilterParams>(
        "opt Style; items=Soft|Hard; opt Sort by; items=Hue|Lightness; translate=false; "
        "gui_label Note; def=Keep it; gui_label Raw; def=As is; translate=0; bool Black & white;");
    info = std::make_unique<RecordingInfo>();
    // Generated directly, because Build uses the fixture's own generator, which has no such
    // translator.
    page = loud.Generate(*info, panel, *params);
    panel->SetSizer(page);
    auto items = [](wxChoice* c) { return c->GetString(0) + "|" + c->GetString(1); };
    EXPECT_EQ(items(ControlOf<DGOptionCtrl>(0)), "SOFT|HARD");
    EXPECT_EQ(items(ControlOf<DGOptionCtrl>(1)), "Hue|Lightness");
    // translate=false holds back the items of this parameter, but its name is still translated.
    EXPECT_EQ(static_cast<wxStaticText*>(ControlOf<DGControl>(1)->GetWindows()[1])->GetLabel(), "SORT BY");
    EXPECT_EQ(ControlOf<DGGuiLabel>(2)->GetLabel(), "KEEP IT");
    EXPECT_EQ(ControlOf<DGGuiLabel>(3)->GetLabel(), "As is");
    // GetLabelText strips mnemonic marks, so the ampersand is found here only if it was escaped in
    // the label.
    EXPECT_EQ(ControlOf<DGCheckBox>(4)->GetLabelText(), "BLACK & WHITE")
        << "an ampersand is shown, not a mnemonic";
}

TEST_F(ParamPageTest, TypesWithoutAControlSayItAndLeaveAPlaceholder) {
    Build("seed Seed; pos Centre; font Font; text Words; histogram Levels; int Size;");
    // The messages come in the order of the declarations. The histogram adds none, unlike the four
    // types before it.
    EXPECT_EQ(messages, (std::vector<std::string>{"DialogGenerator SeedControl not yet implemented",
                                                  "DialogGenerator  PositionControl  not yet implemented",
                                                  "DialogGenerator  FontControl not yet implemented",
                                                  "DialogGenerator  TextControl not yet implemented"}));
    EXPECT_EQ(info->GetControlCount(), 1);
    std::vector<wxString> texts;
    for (wxWindow* child : panel->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child)) texts.push_back(text->GetLabel());
    for (const char* placeholder : {"<SeedControl>", "<PositionControl>", "<FontControl>", "<TextControl>"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), placeholder), texts.end()) << placeholder;
    // The spacer, four placeholders and the slider row: the histogram has none.
    EXPECT_EQ(page->GetItemCount(), 6u);
}

TEST_F(ParamPageTest, TheSettingsPageIsBuiltAnewForEachGenerationOfTheSet) {
    auto* holder = new wxPanel(panel);
    panel->SetSizer(new wxBoxSizer(wxVERTICAL));
    panel->GetSizer()->Add(holder, 1, wxEXPAND);
    // The page asks this function for its DialogInfo, so the test does not own the info and reads
    // it through GetDialogInfo.
    SettingsPage settings(holder, generator, [] { return std::make_unique<RecordingInfo>(); });
    ParamSet set;
    // The value text wins over the declaration: Size starts at 30, not at its default 20. The last
    // text greys Soft.
    FilterParamsAnswer answer{true, "int Size; def=20; pct Soft; def=5;", "Size=30", "Soft|1"};
    set.Replace(MakeFilterParams(answer));
    EXPECT_EQ(set.Get()->GetInt(0, 0), 30);
    EXPECT_TRUE(settings.Show(set.Get(), set.GetGeneration()));
    wxPanel* first = settings.GetPanel();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(settings.GetDialogInfo()->GetControl(1)->GetWindows()[0]->IsEnabled());

    // Same set, same generation: the controls show the new value, nothing is rebuilt.
    set.Get()->SetInt(0, 44);
    EXPECT_FALSE(settings.Show(set.Get(), set.GetGeneration()));
    EXPECT_EQ(settings.GetPanel(), first);
    EXPECT_EQ(static_cast<wxSlider*>(settings.GetDialogInfo()->GetControl(0)->GetWindows()[0])->GetValue(),
              44);

    // States that change nothing keep the generation; a changed state brings a new one and a new page.
    const auto generation = set.GetGeneration();
    EXPECT_FALSE(set.ApplyStates("Soft|1"));
    EXPECT_EQ(set.GetGeneration(), generation);
    // Soft goes from greyed to hidden, which counts as a change; Size|0 repeats the state it
    // already has. The set is replaced by a copy, so a pointer taken from Get earlier must not be
    // used after this.
    EXPECT_TRUE(set.ApplyStates("Soft|2|Size|0"));
    EXPECT_NE(set.GetGeneration(), generation);
    EXPECT_EQ(set.Get()->GetInt(0, 0), 44) << "the copy keeps the values";
    EXPECT_TRUE(settings.Show(set.Get(), set.GetGeneration()));
    EXPECT_EQ(settings.GetDialogInfo()->GetControlCount(), 1) << "the hidden row is gone";

    // A replacement counts as new even where it reuses the old address.
    FilterParams* address = set.Get();
    // Frees the old set first, so the next one may be given the same address. The old pointer is
    // compared afterwards but not followed.
    set.Replace(nullptr);
    set.Replace(MakeFilterParams(answer));
    const bool sameAddress = set.Get() == address;
    // The generation decides, not the pointer. With the pointer alone a set at a reused address
    // would pass for the old one, and the page would keep the missing row.
    EXPECT_TRUE(settings.Show(set.Get(), set.GetGeneration())) << (sameAddress ? "same address" : "");
    // Soft is back to greyed, and a greyed parameter keeps its control, unlike a hidden one.
    EXPECT_EQ(settings.GetDialogInfo()->GetControlCount(), 2);

    // A null set takes the page down and counts as a change. It also leaves no controls behind
    // that refer to the set, which is destroyed before the settings page at the end of the test.
    EXPECT_TRUE(settings.Show(nullptr, 0));
    EXPECT_EQ(settings.GetPanel(), nullptr);
    EXPECT_EQ(MakeFilterParams(FilterParamsAnswer{}), nullptr);
}

} // namespace
