/*
 * Puts an omEditRange into a real frame and drives it by clicks, typing, keys and SetValue,
 * comparing its value, its shown text and its change events. The fixture's handler adds the
 * current value to a list on each event, and the tests read that list as the history of notices.
 * Events arrive through the event loop, so a test has to let the loop run before it reads the
 * list. The last test swaps the event for an overridden hook in a subclass.
 */
#include "window/editrange.h"
#include "window/imagedraw.h"
#include "windowharness.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

// The brush-size field as the side panel has it: 120 in 1 .. 400, step 1, whole numbers.
class EditRangeTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        frame = MakeFrame(wxSize(300, 120), "number");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        range = new omEditRange(frame, wxID_HIGHEST + 77, 120, 1, 400, 1, 0, 0, 0);
        other = new wxButton(frame, wxID_ANY, "Other");
        sizer->Add(range, 0, wxALL, 4);
        sizer->Add(other, 0, wxALL, 4);
        frame->SetSizer(sizer);
        frame->Layout();
        // The value is read when the event is delivered, not when it was queued. A test that wants
        // every step in the list has to let the loop run between steps.
        range->Bind(EVT_EDIT_RANGE_CHANGED, [this](wxCommandEvent& event) {
            EXPECT_EQ(event.GetId(), wxID_HIGHEST + 77);
            EXPECT_EQ(event.GetEventObject(), range);
            changes.push_back(range->GetValue());
        });
        Settle(100);
    }
    // The click gives the field the focus, and selecting everything makes the next typed text
    // replace the 120 instead of being inserted into it.
    void FocusField() {
        Click(range->GetEdit(), wxPoint(10, range->GetEdit()->GetClientSize().y / 2));
        range->GetEdit()->SelectAll();
        Settle(20);
    }
    wxString Text() const { return range->GetEdit()->GetValue(); }

    wxFrame* frame = nullptr;
    omEditRange* range = nullptr;
    wxButton* other = nullptr;
    std::vector<double> changes;
};

TEST_F(EditRangeTest, StartsWithItsValueInAFieldAndArrows) {
    EXPECT_EQ(range->GetValue(), 120);
    EXPECT_EQ(Text(), "120");
    EXPECT_EQ(range->GetName(), "panel");
    EXPECT_EQ(range->GetEdit()->GetName(), "text");
    EXPECT_EQ(range->GetSpin()->GetName(), "wxSpinButton");
    EXPECT_TRUE(range->GetSpin()->HasFlag(wxSP_WRAP));
    EXPECT_TRUE(changes.empty());
    const wxImage shown = Grab(frame);
    SaveScreenshot(shown, "editrange");
    // The field and the arrows lie inside the panel, nothing clipped.
    const wxRect panel(wxPoint(0, 0), range->GetSize());
    EXPECT_TRUE(panel.Contains(range->GetEdit()->GetRect()));
    EXPECT_TRUE(panel.Contains(range->GetSpin()->GetRect()));
    EXPECT_GE(range->GetEdit()->GetSize().x, GetTextExtent(frame, "####.####").x);
}

TEST_F(EditRangeTest, CanBeMadeByItsTypeName) {
    wxObject* made = wxCreateDynamicObject("omEditRange");
    ASSERT_NE(made, nullptr);
    auto* empty = dynamic_cast<omEditRange*>(made);
    ASSERT_NE(empty, nullptr);
    // Creation by name runs only the default constructor, so there is no field yet and the value
    // is -1. Having no parent window to delete it, the object is deleted by the test.
    EXPECT_EQ(empty->GetValue(), -1.0);
    EXPECT_EQ(empty->GetEdit(), nullptr);
    delete made;
}

TEST_F(EditRangeTest, TypedValueIsClampedButShownAsTypedUntilTheFocusLeaves) {
    FocusField();
    Type("1000");
    EXPECT_EQ(range->GetValue(), 400);
    EXPECT_EQ(Text(), "1000");
    Click(other, wxPoint(5, 5));
    EXPECT_EQ(Text(), "400");
    // Typing goes key by key and may send notices for values on the way, such as 1, 10 and 100, so
    // only the last one is compared.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.back(), 400);
}

TEST_F(EditRangeTest, UnparsableTextIsIgnoredUntilEscape) {
    FocusField();
    Type("12,5");
    // A comma counts as a decimal point, so "12,5" is 12.5.
    EXPECT_DOUBLE_EQ(range->GetValue(), 12.5);
    range->GetEdit()->SelectAll();
    // The trailing space makes the text unparsable, which leaves both the text and the value 12
    // alone until Escape writes the value back into the field.
    Type("12 ");
    EXPECT_EQ(Text(), "12 ");
    EXPECT_DOUBLE_EQ(range->GetValue(), 12) << "\"12\" was a number on the way";
    Key(WXK_ESCAPE);
    EXPECT_EQ(Text(), "12");
}

TEST_F(EditRangeTest, KeysStepByModifierScaledAmounts) {
    FocusField();
    // Each row starts from the value the row before left. Arrows step by 1 and page keys by 10;
    // Shift doubles that, Control multiplies it by 10, and the two combine: 119 + 1 * 2 * 10 =
    // 139. Alt with Page Down runs into the lower limit 1, where the last row stays.
    const struct {
        int key, modifiers;
        double value;
    } steps[] = {
        {WXK_UP, wxMOD_NONE, 121},
        {WXK_DOWN, wxMOD_SHIFT, 119},
        {WXK_UP, wxMOD_SHIFT | wxMOD_CONTROL, 139},
        {WXK_PAGEUP, wxMOD_NONE, 149},
        {WXK_PAGEDOWN, wxMOD_CONTROL, 49},
        {WXK_PAGEDOWN, wxMOD_ALT, 1},
        {WXK_DOWN, wxMOD_NONE, 1},
    };
    for (const auto& s : steps) {
        Key(s.key, s.modifiers);
        EXPECT_EQ(range->GetValue(), s.value) << s.key << " " << s.modifiers;
        EXPECT_EQ(Text(), wxString::Format("%d", int(s.value)));
    }
    // The last key changed nothing, so it sent nothing.
    EXPECT_EQ(changes, (std::vector<double>{121, 119, 139, 149, 49, 1}));
}

TEST_F(EditRangeTest, ArrowsStepTheValue) {
    Spin* spin = range->GetSpin();
    const wxSize size = spin->GetClientSize();
    // The arrows may be stacked or side by side. Up is then the upper or the right half, and each
    // click goes to the middle of its half.
    const bool vertical = size.y > size.x;
    const wxPoint up = vertical ? wxPoint(size.x / 2, size.y / 4) : wxPoint(size.x * 3 / 4, size.y / 2);
    const wxPoint down = vertical ? wxPoint(size.x / 2, size.y * 3 / 4) : wxPoint(size.x / 4, size.y / 2);
    // The arrows' own count starts at the bottom of its range, so the second press down wraps it:
    // the step must still go down.
    ASSERT_EQ(spin->GetValue(), spin->GetMin());
    Click(spin, up);
    EXPECT_EQ(range->GetValue(), 121);
    EXPECT_EQ(Text(), "121");
    Click(spin, down);
    Click(spin, down);
    EXPECT_EQ(range->GetValue(), 119);
    EXPECT_EQ(changes, (std::vector<double>{121, 120, 119}));
}

TEST_F(EditRangeTest, ChangeEventIsQueuedAndTheSameValueIsNotSetAgain) {
    range->SetValue(200, true);
    EXPECT_TRUE(changes.empty()) << "delivered later by the event loop";
    EXPECT_EQ(Text(), "200");
    Settle(20);
    EXPECT_EQ(changes, (std::vector<double>{200}));
    // ChangeValue sends no text event, so the range still holds 200 and the next SetValue(200,
    // true) is no change. After that 500 is cut to 400, which makes the following 400 a repeat as
    // well: two notices in all.
    range->GetEdit()->ChangeValue("typed");
    range->SetValue(200, true);
    range->SetValue(500, true); // clamped to 400
    range->SetValue(400, true);
    Settle(20);
    EXPECT_EQ(changes, (std::vector<double>{200, 400}));
    EXPECT_EQ(Text(), "400");
    range->SetValue(300, false);
    Settle(20);
    EXPECT_EQ(changes.size(), 2u) << "no notice without notify";
}

// A field whose own hook takes every change, as the brush-size field does.
class HandledRange : public omEditRange {
public:
    using omEditRange::omEditRange;
    // Returning true tells the range that the change is dealt with, so it queues no event.
    bool OnValueChanged(double value) override {
        seen.push_back(value);
        return true;
    }
    std::vector<double> seen;
};

TEST_F(EditRangeTest, HandledChangesQueueNoEvent) {
    // With 2, 1 and 2 as the last arguments, 5 is shown as "05.0" and 7.25 as "07.25": two digits
    // before the point, at least one decimal and here up to two.
    auto* handled = new HandledRange(frame, wxID_ANY, 5, 0, 10, 0.5, 2, 1, 2);
    int events = 0;
    handled->Bind(EVT_EDIT_RANGE_CHANGED, [&](wxCommandEvent&) { ++events; });
    EXPECT_EQ(handled->GetEdit()->GetValue(), "05.0");
    handled->SetValue(7.25, true);
    // Gives an event queued by mistake the time to arrive before the count is checked.
    Settle(20);
    EXPECT_EQ(handled->seen, (std::vector<double>{7.25}));
    EXPECT_EQ(events, 0);
    EXPECT_EQ(handled->GetEdit()->GetValue(), "07.25");
}

} // namespace
