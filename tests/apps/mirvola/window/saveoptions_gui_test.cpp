/*
 * Checks how the save options get from the settings file into their global variables, when the
 * options dialog opens, and what OK and Cancel leave behind. The globals and the settings file are
 * shared state, so the fixture sets known values before a test and puts the option values back
 * afterwards. Where ShowSaveOptions should open a dialog, a ModalDriver is set up first; its
 * callback works the dialog while the call waits, and the test then compares the return value, the
 * globals and the stored keys. Other tests build the dialog directly and inspect its controls
 * without showing it.
 */
#include "shell/saveoptions.h"

#include "image/kelimage.h"
#include "imagecodec/codecoptions.h"
#include "modaldriver.h"
#include "shell/omapp.h"
#include "shell/saveoptionsdialog.h"
#include "wholewindowgrab.h"
#include "windowharness.h"

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/file.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

namespace {

// A copy of the five option globals. In the tests below tiffCompression is 1 for LZW, 2 for ZIP
// and 3 for JPEG, and byteOrder is 'b' for big-endian or 'l' for little-endian.
struct Options {
    i32 png, jpeg, tiffCompression, tiffQuality;
    char byteOrder;
};

// The values are filled in by position, so their order here must match the order of the fields in
// Options.
Options Current() {
    return {PngCompressionOption, JpegQualityOption, TiffCompressionOption, TiffJpegQualityOption,
            TiffByteOrderOption};
}

void Set(const Options& o) {
    PngCompressionOption = o.png;
    JpegQualityOption = o.jpeg;
    TiffCompressionOption = o.tiffCompression;
    TiffJpegQualityOption = o.tiffQuality;
    TiffByteOrderOption = o.byteOrder;
}

// The TIFF compression starts at -1, not 0, because an unknown stored name loads as 0. That way
// the load test can tell a value left alone from one that was replaced.
constexpr Options kStart{1, 100, -1, 100, 'b'};

// Searches the whole tree below the window and keeps the windows that have both the type and the
// name. A match comes before the matches inside it, and siblings keep their order, so tests can
// pick radio buttons by index.
template <typename T> std::vector<T*> Children(wxWindow* window, const wxString& name) {
    std::vector<T*> found;
    for (wxWindow* child : window->GetChildren()) {
        if (auto* typed = dynamic_cast<T*>(child); typed && child->GetName() == name) found.push_back(typed);
        for (T* deeper : Children<T>(child, name)) found.push_back(deeper);
    }
    return found;
}

class SaveOptionsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        saved_ = Current();
        Set(kStart);
        // With -1 the flag counts as not read yet, so the next ShowSaveOptions takes it from the
        // settings instead of from an earlier test.
        SaveOptionsHidden = -1;
    }
    void TearDown() override {
        // Shift is a simulated key. If a test stops between pressing and releasing it, this
        // release keeps it from staying down for the tests that follow.
        input.KeyUp(WXK_SHIFT);
        Set(saved_);
        SaveOptionsHidden = -1;
        WindowTest::TearDown();
    }
    std::string CommonFile() const { return ConfigFile("Common"); }
    void RemoveCommonFile() const {
        const wxString path = wxString::FromUTF8(CommonFile());
        if (wxFileExists(path)) wxRemoveFile(path);
    }
    // A file that cannot be opened gives an empty text, so a missing file and an empty one look
    // the same to the caller.
    std::string CommonText() const {
        wxString text;
        wxFFile file(wxString::FromUTF8(CommonFile()));
        if (file.IsOpened()) file.ReadAll(&text);
        return text.utf8_string();
    }
    // The screen point of a window's centre, for a click.
    void ClickOn(wxWindow* window) {
        Click(window, wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2));
    }
    void ClickOk(wxDialog* dialog) { ClickOn(dialog->FindWindow(wxID_OK)); }
    void ClickCancel(wxDialog* dialog) { ClickOn(dialog->FindWindow(wxID_CANCEL)); }

private:
    Options saved_{};
};

// Each row stores a single key but checks all five options, so a value that ends up in the wrong
// option is noticed as well.
TEST_F(SaveOptionsTest, LoadingTakesOnlyValidStoredValues) {
    struct Case {
        const char* key;
        const char* stored; // a number is written as an integer
        bool number;
        Options expected;
    };
    // Numbers out of range are ignored: PNG 12 and -1 leave the 1, while the limits 0 and 9 are
    // taken. Names are matched without regard to case. Unknown names are not ignored: "foo" turns
    // the compression from -1 into 0, and "xx" gives little-endian just as "LE" does.
    const Case cases[] = {
        {kPngCompressionKey, "12", true, {1, 100, -1, 100, 'b'}},
        {kPngCompressionKey, "-1", true, {1, 100, -1, 100, 'b'}},
        {kPngCompressionKey, "9", true, {9, 100, -1, 100, 'b'}},
        {kPngCompressionKey, "0", true, {0, 100, -1, 100, 'b'}},
        {kJpegQualityKey, "101", true, {1, 100, -1, 100, 'b'}},
        {kJpegQualityKey, "0", true, {1, 0, -1, 100, 'b'}},
        {kJpegQualityKey, "55", true, {1, 55, -1, 100, 'b'}},
        {kTiffCompressionKey, "LZW", false, {1, 100, 1, 100, 'b'}},
        {kTiffCompressionKey, "zip", false, {1, 100, 2, 100, 'b'}},
        {kTiffCompressionKey, "Jpeg", false, {1, 100, 3, 100, 'b'}},
        {kTiffCompressionKey, "foo", false, {1, 100, 0, 100, 'b'}},
        {kTiffJpegQualityKey, "101", true, {1, 100, -1, 100, 'b'}},
        {kTiffJpegQualityKey, "40", true, {1, 100, -1, 40, 'b'}},
        {kTiffByteOrderKey, "be", false, {1, 100, -1, 100, 'b'}},
        {kTiffByteOrderKey, "LE", false, {1, 100, -1, 100, 'l'}},
        {kTiffByteOrderKey, "xx", false, {1, 100, -1, 100, 'l'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // Without removing the file, the key from the previous row would be loaded along with this
        // one; without the reset, its result would still be in the globals.
        RemoveCommonFile();
        Set(kStart);
        if (c.number)
            omApp::WriteCommonInt(c.key, std::stoi(c.stored), true);
        else
            omApp::WriteCommonString(c.key, c.stored, true);
        RegisterSaveOptionDefaults();
        const Options got = Current();
        EXPECT_EQ(got.png, c.expected.png);
        EXPECT_EQ(got.jpeg, c.expected.jpeg);
        EXPECT_EQ(got.tiffCompression, c.expected.tiffCompression);
        EXPECT_EQ(got.tiffQuality, c.expected.tiffQuality);
        EXPECT_EQ(got.byteOrder, c.expected.byteOrder);
    }
    // Nothing stored leaves every option as it was.
    RemoveCommonFile();
    // Each value differs from kStart, so a load that put defaults in place of missing keys would
    // be caught.
    Set({4, 70, 2, 30, 'l'});
    RegisterSaveOptionDefaults();
    const Options got = Current();
    EXPECT_EQ(got.png, 4);
    EXPECT_EQ(got.jpeg, 70);
    EXPECT_EQ(got.tiffCompression, 2);
    EXPECT_EQ(got.tiffQuality, 30);
    EXPECT_EQ(got.byteOrder, 'l');
}

// Force-show is on here, and still no dialog comes for these extensions. The long forms "jpeg" and
// "tiff" are among them; the dialog goes by "jpg" and "tif". Should a dialog open after all, the
// driver cancels it, so the test fails instead of waiting for input.
TEST_F(SaveOptionsTest, FormatsWithoutOptionsSaveAtOnce) {
    ModalDriver none([](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
    for (const char* extension : {"bmp", "tga", "gif", "", "jpeg", "tiff"})
        EXPECT_TRUE(ShowSaveOptions(nullptr, extension, true, nullptr)) << extension;
    EXPECT_FALSE(none.Ran());
    EXPECT_TRUE(HasSaveOptions("jpg"));
    EXPECT_FALSE(HasSaveOptions("JPG")) << "the caller lower-cases";
}

TEST_F(SaveOptionsTest, EachFormatGetsItsPanelTitleAndSliderTicks) {
    struct Case {
        const char* extension;
        const char* title;
        const char* box;
        int maximum, ticks;
    };
    const Case cases[] = {{"jpg", "JPEG Options", "Quality", 100, 5},
                          {"png", "PNG Options", "Compression (without data loss) ", 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        omSavePrefsDialog dialog(nullptr, c.extension, false, nullptr);
        EXPECT_EQ(dialog.GetTitle(), c.title);
        const auto boxes = Children<wxStaticBox>(&dialog, "groupBox");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->GetLabel(), c.box) << "colons removed";
        const auto sliders = Children<wxSlider>(&dialog, "slider");
        ASSERT_EQ(sliders.size(), 1u);
        EXPECT_EQ(sliders[0]->GetMax(), c.maximum);
        EXPECT_EQ(sliders[0]->GetMin(), 0);
        EXPECT_EQ(sliders[0]->GetTickFreq(), c.ticks);
        // The expected value comes from kStart: a maximum of 9 marks the PNG row, which starts at
        // 1, and the JPEG row starts at 100.
        EXPECT_EQ(sliders[0]->GetValue(), c.maximum == 9 ? 1 : 100);
        ASSERT_NE(dialog.GetCheckBox(), nullptr);
        EXPECT_EQ(dialog.GetCheckBox()->GetLabel(), "Only show this dialog when the shift key is down");
        EXPECT_EQ(dialog.FindWindow(wxID_OK)->GetLabel(), "OK");
        EXPECT_EQ(dialog.FindWindow(wxID_CANCEL)->GetLabel(), "Cancel");
    }
    omSavePrefsDialog forced(nullptr, "png", true, nullptr);
    EXPECT_EQ(forced.GetCheckBox(), nullptr) << "force-show has no check box";
    EXPECT_TRUE(Children<wxCheckBox>(&forced, "check").empty());
}

// A person moves the JPEG slider with the keyboard and presses OK: the option and the setting
// follow, and the value label showed the value while it moved.
TEST_F(SaveOptionsTest, OkStoresTheMovedSliderAndCancelChangesNothing) {
    wxString shownValue;
    ModalDriver driver([&](wxDialog* dialog) {
        Settle(100);
        wxSlider* slider = Children<wxSlider>(dialog, "slider").at(0);
        ClickOn(slider);
        slider->SetFocus();
        Settle(50);
        for (int i = 0; i < 3; ++i) Key(WXK_LEFT);
        // Home goes to the minimum, 0, wherever the click and the Left keys had put the slider,
        // and two steps to the right then give 2. That is the number expected in the label, the
        // option and the setting.
        Key(WXK_HOME);
        Key(WXK_RIGHT);
        Key(WXK_RIGHT);
        // The value label is recognised by its text: among the static texts, it is the one whose
        // label is a number.
        for (wxStaticText* text : Children<wxStaticText>(dialog, wxStaticTextNameStr))
            if (text->GetLabel().IsNumber()) shownValue = text->GetLabel();
        Settle(150);
        SaveScreenshot(GrabWholeWindow(dialog), "saveoptions_jpeg");
        ClickOk(dialog);
    });
    // The upper-case extension the file dialog may give still finds the JPEG panel.
    EXPECT_TRUE(ShowSaveOptions(nullptr, "JPG", false, nullptr));
    ASSERT_TRUE(driver.Ran());
    EXPECT_EQ(JpegQualityOption, 2);
    EXPECT_EQ(shownValue, "2");
    int stored = -1;
    EXPECT_TRUE(omApp::ReadCommonInt(kJpegQualityKey, &stored));
    EXPECT_EQ(stored, 2);
    EXPECT_FALSE(omApp::ReadCommonInt(kSaveOptionsHiddenKey, &stored)) << "the check box was not changed";

    // Comparing the whole text of the file also shows a change to a key that this test does not
    // read.
    const std::string before = CommonText();
    ModalDriver cancel([&](wxDialog* dialog) {
        Settle(100);
        wxSlider* slider = Children<wxSlider>(dialog, "slider").at(0);
        slider->SetFocus();
        Key(WXK_END);
        // The box is ticked as well, so the test covers both changes that Cancel has to drop: the
        // slider at its end and the tick.
        ClickOn(dialog->FindWindow("check"));
        ClickCancel(dialog);
    });
    EXPECT_FALSE(ShowSaveOptions(nullptr, "jpg", false, nullptr));
    ASSERT_TRUE(cancel.Ran());
    EXPECT_EQ(JpegQualityOption, 2);
    // The first dialog turned the -1 from SetUp into 0, as no flag was stored. A tick that
    // survived Cancel would make this 1.
    EXPECT_EQ(SaveOptionsHidden, 0);
    EXPECT_EQ(CommonText(), before) << "cancel leaves the settings file as it was";
}

// With the box ticked the dialog comes only while Shift is held; with force-show always.
TEST_F(SaveOptionsTest, TheShiftRule) {
    ModalDriver tick([&](wxDialog* dialog) {
        Settle(100);
        ClickOn(dialog->FindWindow("check"));
        Settle(150);
        SaveScreenshot(GrabWholeWindow(dialog), "saveoptions_png");
        ClickOk(dialog);
    });
    EXPECT_TRUE(ShowSaveOptions(nullptr, "png", false, nullptr));
    ASSERT_TRUE(tick.Ran());
    EXPECT_EQ(SaveOptionsHidden, 1);
    int stored = 0;
    ASSERT_TRUE(omApp::ReadCommonInt(kSaveOptionsHiddenKey, &stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(PngCompressionOption, 1);
    EXPECT_FALSE(omApp::ReadCommonInt(kPngCompressionKey, &stored)) << "an unmoved slider writes nothing";

    // Shift up: saving goes on without a dialog, in the same run.
    {
        // The driver would cancel a dialog that opened by mistake. ShowSaveOptions would then
        // return false, and both checks below would fail.
        ModalDriver none([](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
        EXPECT_TRUE(ShowSaveOptions(nullptr, "png", false, nullptr));
        EXPECT_FALSE(none.Ran());
    }

    // A fresh start reads the flag from the settings; any non-zero value hides.
    omApp::WriteCommonInt(kSaveOptionsHiddenKey, 7, true);
    // Back to -1, so that the stored 7 is read; it arrives in the global as 1.
    SaveOptionsHidden = -1;
    {
        ModalDriver none([](wxDialog* dialog) { dialog->EndModal(wxID_CANCEL); });
        // The flag is not kept per format: the key that the PNG dialog wrote hides the TIFF dialog
        // too.
        EXPECT_TRUE(ShowSaveOptions(nullptr, "tif", false, nullptr));
        EXPECT_FALSE(none.Ran());
        EXPECT_EQ(SaveOptionsHidden, 1);
    }

    // Shift down: the dialog comes with the box ticked.
    bool ticked = false;
    input.KeyDown(WXK_SHIFT);
    Settle(50);
    ModalDriver shifted([&](wxDialog* dialog) {
        ticked = static_cast<omSavePrefsDialog*>(dialog)->GetCheckBox()->GetValue();
        // Shift only has to be down when the decision to show the dialog is made. It is released
        // before the click so that Cancel gets a plain click.
        input.KeyUp(WXK_SHIFT);
        Settle(50);
        ClickCancel(dialog);
    });
    EXPECT_FALSE(ShowSaveOptions(nullptr, "png", false, nullptr));
    EXPECT_TRUE(shifted.Ran());
    EXPECT_TRUE(ticked);

    // Force-show: always, and without the box.
    bool hasBox = true;
    // hasBox starts as true, the failing value, so the test cannot pass unless the callback has
    // looked for the box.
    ModalDriver forced([&](wxDialog* dialog) {
        hasBox = dialog->FindWindow("check") != nullptr;
        ClickOk(dialog);
    });
    EXPECT_TRUE(ShowSaveOptions(nullptr, "png", true, nullptr));
    EXPECT_TRUE(forced.Ran());
    EXPECT_FALSE(hasBox);
    EXPECT_EQ(SaveOptionsHidden, 1) << "force-show leaves the flag";
}

// Without a chosen compression (-1) the first button is selected. An image with alpha cannot use
// JPEG, so a stored 3 falls back to button 2 and the JPEG button is disabled; a stored 2 stays as
// it is. The quality slider is usable only while JPEG is selected.
TEST_F(SaveOptionsTest, TiffPreselectsTheStoredCompressionAndSavesItsChoices) {
    struct Case {
        i32 option;
        bool alpha;
        int preselected;
    };
    const Case cases[] = {{-1, false, 0}, {1, false, 1}, {3, false, 3}, {3, true, 2}, {2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.option) + (c.alpha ? " alpha" : ""));
        TiffCompressionOption = c.option;
        // The dialog is given a pointer to this image. Declared first, the image is destroyed
        // after the dialog.
        KelImage image;
        image.format = c.alpha ? PF_ARGB32 : PF_RGB24;
        omSavePrefsDialog dialog(nullptr, "tif", false, &image);
        EXPECT_EQ(dialog.GetTitle(), "TIFF Options");
        const auto buttons = Children<wxRadioButton>(&dialog, "radioButton");
        ASSERT_EQ(buttons.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->GetValue(), i == c.preselected) << i;
        EXPECT_EQ(buttons[3]->IsEnabled(), !c.alpha);
        EXPECT_EQ(Children<wxSlider>(&dialog, "slider").at(0)->IsEnabled(), c.preselected == 3);
    }
}

TEST_F(SaveOptionsTest, TiffOkWritesTheCompressionEveryTimeAndTheRestWhenChanged) {
    TiffCompressionOption = 1;
    ModalDriver choose([&](wxDialog* dialog) {
        Settle(100);
        const auto buttons = Children<wxRadioButton>(dialog, "radioButton");
        // Button 3 is JPEG. The test starts from compression 1, for which the slider is disabled,
        // so the click is what enables it.
        ClickOn(buttons.at(3));
        wxSlider* slider = Children<wxSlider>(dialog, "slider").at(0);
        EXPECT_TRUE(slider->IsEnabled()) << "JPEG makes the quality usable";
        slider->SetFocus();
        // One step down from the 100 set by SetUp gives the 99 expected below.
        Key(WXK_LEFT);
        wxRadioBox* order = Children<wxRadioBox>(dialog, "radioBox").at(0);
        EXPECT_EQ(order->GetSelection(), 1) << "big-endian";
        order->SetFocus();
        // In wxWidgets, SetSelection sends no radio box event, so the byte order has to be taken
        // from the control itself when OK is pressed.
        order->SetSelection(0);
        Settle(150);
        SaveScreenshot(GrabWholeWindow(dialog), "saveoptions_tiff");
        ClickOk(dialog);
    });
    EXPECT_TRUE(ShowSaveOptions(nullptr, "tif", true, nullptr));
    ASSERT_TRUE(choose.Ran());
    EXPECT_EQ(TiffCompressionOption, 3);
    EXPECT_EQ(TiffJpegQualityOption, 99);
    EXPECT_EQ(TiffByteOrderOption, 'l');
    wxString text;
    EXPECT_TRUE(omApp::ReadCommonString(kTiffCompressionKey, &text, wxString()));
    // The compression is stored in lower case and the byte order in upper case; loading accepts
    // either.
    EXPECT_EQ(text, "jpeg");
    EXPECT_TRUE(omApp::ReadCommonString(kTiffByteOrderKey, &text, wxString()));
    EXPECT_EQ(text, "LE");
    int quality = 0;
    EXPECT_TRUE(omApp::ReadCommonInt(kTiffJpegQualityKey, &quality));
    EXPECT_EQ(quality, 99);

    // OK again without a change: the compression is written anyway, the rest not.
    RemoveCommonFile();
    // With the file gone, whatever is read below was written by this second OK. The globals still
    // hold 3, 99 and 'l', which is where "jpeg" comes from.
    ModalDriver again([&](wxDialog* dialog) {
        Settle(50);
        ClickOk(dialog);
    });
    EXPECT_TRUE(ShowSaveOptions(nullptr, "tif", true, nullptr));
    ASSERT_TRUE(again.Ran());
    EXPECT_TRUE(omApp::ReadCommonString(kTiffCompressionKey, &text, wxString()));
    EXPECT_EQ(text, "jpeg");
    EXPECT_FALSE(omApp::ReadCommonString(kTiffByteOrderKey, &text, wxString()));
    EXPECT_FALSE(omApp::ReadCommonInt(kTiffJpegQualityKey, &quality));
}

} // namespace
