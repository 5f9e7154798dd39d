/*
 * Tests the open and save dialogs for images: what they ask the toolkit for, and what they make of
 * the answer. A hook stands in for the toolkit dialog, recording each request and returning a
 * prepared path and filter entry. The name and extension go in as suggestions and come back
 * changed only when a file was chosen. The last folder is shared by both dialogs and outlives each
 * call, so the fixture clears it around every test. The final test removes the hook and inspects
 * the real dialog.
 */
#include "window/imagefiledialogs.h"

#include "imagecodec/codecregistry.h"
#include "modaldriver.h"
#include "windowharness.h"

#include <wx/filedlg.h>

#include <string>
#include <vector>

namespace {

class ImageFileDialogsTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Codecs are a global registry. They are added only when it is empty, and registered_
        // makes TearDown remove just what this fixture added.
        if (GetCodecCount() == 0) {
            RegisterAllCodecs();
            registered_ = true;
        }
        ForgetLastFolder();
        SetFileDialogHook([this](const FileDialogRequest& request) {
            fileDialogs.push_back(request);
            // Mimics a user picking a file type. On a cancel the index is left alone, as there is
            // no choice to report.
            if (fileAnswer && request.chosenFilterIndex) *request.chosenFilterIndex = chosenEntry;
            return fileAnswer;
        });
    }
    void TearDown() override {
        ForgetLastFolder();
        if (registered_) DeleteAllCodecs();
        WindowTest::TearDown();
    }
    int chosenEntry = 0;

private:
    bool registered_ = false;
};

TEST_F(ImageFileDialogsTest, TheWritableFormatsAreTiffPngJpegBmpAndTgaInThatOrder) {
    // The entry numbers the cases below rely on.
    const char* extensions[] = {"tif", "png", "jpg", "bmp", "tga"};
    // These positions double as filter entries, so 1 means PNG and 3 means BMP in the tables
    // below.
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(GetSaveFormatExtension(i).Text(), extensions[i]);
    EXPECT_EQ(GetSaveFormatIndex("gif"), -1) << "GIF is read only";
}

TEST_F(ImageFileDialogsTest, SaveSuggestsTheDocumentNameWithAWritableFormatsExtension) {
    struct Case {
        const char* document;
        const char* proposed;
        const char* defaultFile;
        int entry;
    };
    const Case cases[] = {
        {"/a/photo.jpg", "jpg", "photo.jpg", 2},
        {"/a/photo.jpg", "png", "photo.png", 1},
        {"/a/photo.jpg", "", "photo.tif", 0},
        {"", "jpg", "", 2},
        {"/a/", "png", "", 1},
        // A document read from GIF: the program cannot write GIF, so neither the name nor the
        // entry may suggest it.
        {"/a/anim.gif", "gif", "anim.tif", 0},
        {"/a/photo.jpg", "xyz", "photo.tif", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + " + " + c.proposed);
        // Each case expects exactly one recorded request, so those of the case before have to go.
        fileDialogs.clear();
        fileAnswer.reset();
        wxFileName name(c.document);
        wxString extension = c.proposed;
        EXPECT_FALSE(ShowSaveDialog(nullptr, &name, &extension));
        ASSERT_EQ(fileDialogs.size(), 1u);
        const FileDialogRequest& request = fileDialogs[0];
        // The extension is swapped, not appended: photo.jpg with png proposed gives photo.png and
        // entry 1. A document without a file name gives no default name, yet the entry still
        // follows the proposed extension.
        EXPECT_EQ(request.defaultFile, c.defaultFile);
        EXPECT_EQ(request.filterIndex, c.entry);
        EXPECT_EQ(request.message, "Save As");
        EXPECT_EQ(request.wildcard, wxString::FromUTF8(GetSaveFileFilter().Text()));
        // Masks the style, so further flags may be set without failing the test.
        EXPECT_EQ(request.style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        EXPECT_EQ(name.GetFullPath(), wxFileName(c.document).GetFullPath()) << "cancel changes nothing";
        EXPECT_EQ(extension, c.proposed);
    }
    EXPECT_TRUE(GetLastFolder().empty()) << "cancel leaves the last folder";
}

TEST_F(ImageFileDialogsTest, TheChosenEntryGivesTheExtensionAndNamesWithoutOneTakeIt) {
    struct Case {
        const char* typed;
        int entry;
        const char* path;
        const char* extension;
    };
    const Case cases[] = {
        {"/out/picture", 1, "/out/picture.png", "png"},
        // A typed extension is kept even when it names another format; the answer is the entry's.
        {"/out/picture.jpg", 1, "/out/picture.jpg", "png"},
        {"/other/shot", 3, "/other/shot.bmp", "bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The path is what the user typed and the entry is the type selected beside it. The two
        // may disagree, as in the second case.
        fileAnswer = wxString(c.typed);
        chosenEntry = c.entry;
        wxFileName name("/a/photo.jpg");
        wxString extension = "jpg";
        ASSERT_TRUE(ShowSaveDialog(nullptr, &name, &extension));
        EXPECT_EQ(name.GetFullPath(), c.path);
        EXPECT_EQ(extension, c.extension);
        // Replaced by each accepted answer, so after the last case the folder is /other.
        EXPECT_EQ(GetLastFolder(), wxFileName(c.path).GetPath());
    }
    // The next dialog starts where the last one ended.
    fileAnswer.reset();
    // An empty name has no folder of its own, so the start folder can only come from the
    // remembered one.
    wxFileName name;
    wxString extension;
    ShowSaveDialog(nullptr, &name, &extension);
    EXPECT_EQ(fileDialogs.back().defaultDir, "/other");
}

TEST_F(ImageFileDialogsTest, AFolderInsteadOfAFileIsNoChoice) {
    // The trailing slash leaves the path without a file name, so it is handled like a cancel:
    // name, extension and last folder stay as they were.
    fileAnswer = wxString("/out/");
    wxFileName name("/a/photo.jpg");
    wxString extension = "jpg";
    EXPECT_FALSE(ShowSaveDialog(nullptr, &name, &extension));
    EXPECT_EQ(name.GetFullPath(), "/a/photo.jpg");
    EXPECT_EQ(extension, "jpg");
    EXPECT_TRUE(GetLastFolder().empty());
}

TEST_F(ImageFileDialogsTest, OpenListsEveryReadableFormatAndRemembersTheFolder) {
    wxFileName chosen;
    EXPECT_FALSE(ShowOpenDialog(nullptr, &chosen));
    ASSERT_EQ(fileDialogs.size(), 1u);
    // Refers to an element of fileDialogs, so it is used only before the next dialog adds another
    // request.
    const FileDialogRequest& first = fileDialogs[0];
    EXPECT_EQ(first.message, "Open Image");
    EXPECT_TRUE(first.defaultDir.empty());
    EXPECT_TRUE(first.defaultFile.empty());
    EXPECT_EQ(first.style & (wxFD_OPEN | wxFD_FILE_MUST_EXIST), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_TRUE(first.wildcard.StartsWith("All Formats (")) << first.wildcard;
    for (const char* pattern : {"*.tif", "*.tiff", "*.png", "*.jpg", "*.bmp", "*.tga", "*.gif"})
        EXPECT_TRUE(first.wildcard.Contains(pattern)) << pattern << " in " << first.wildcard;
    EXPECT_TRUE(GetLastFolder().empty()) << "cancel leaves the last folder";

    fileAnswer = wxString("/pictures/holiday/beach.gif");
    ASSERT_TRUE(ShowOpenDialog(nullptr, &chosen));
    EXPECT_EQ(chosen.GetFullPath(), "/pictures/holiday/beach.gif");
    EXPECT_EQ(GetLastFolder(), "/pictures/holiday");
    fileAnswer.reset();
    ShowOpenDialog(nullptr, &chosen);
    EXPECT_EQ(fileDialogs.back().defaultDir, "/pictures/holiday");
    // Nothing is suggested, so the folder set by the open dialog is the one the save dialog must
    // start in.
    wxFileName name;
    wxString extension;
    ShowSaveDialog(nullptr, &name, &extension);
    EXPECT_EQ(fileDialogs.back().defaultDir, "/pictures/holiday") << "one folder for both dialogs";
}

TEST_F(ImageFileDialogsTest, TheToolkitDialogShowsThePresetEntryAndTheStartFolder) {
    // Without a hook the real toolkit dialog is shown, which blocks in its modal loop until
    // something ends it.
    SetFileDialogHook(nullptr);
    // A real directory is used, as the toolkit dialog may not accept a start folder that does not
    // exist.
    const wxString folder = wxString::FromUTF8(home.Root());
    SetLastFolder(wxFileName(folder, "x.png"));
    // Not a valid entry, so the check below fails if no file dialog was ever seen.
    int shownEntry = -1;
    wxString shownName, shownFolder, shownFile;
    // Has to exist before ShowSaveDialog is called, because that call returns only after the
    // callback has ended the dialog.
    ModalDriver driver([&](wxDialog* dialog) {
        auto* files = dynamic_cast<wxFileDialog*>(dialog);
        if (files) {
            shownEntry = files->GetFilterIndex();
            shownName = files->GetName();
            shownFolder = files->GetDirectory();
            shownFile = files->GetFilename();
        }
        // Outside the test for the type, so a dialog of another kind is closed too and cannot hang
        // the run.
        dialog->EndModal(wxID_CANCEL);
    });
    wxFileName name("/a/photo.jpg");
    wxString extension = "png";
    EXPECT_FALSE(ShowSaveDialog(nullptr, &name, &extension));
    EXPECT_TRUE(driver.Ran());
    EXPECT_EQ(shownEntry, 1);
    EXPECT_EQ(shownName, "filedlg");
    // Both sides go through DirName so that a trailing separator makes no difference.
    EXPECT_EQ(wxFileName::DirName(shownFolder).GetPath(), wxFileName::DirName(folder).GetPath());
    EXPECT_EQ(shownFile, "photo.png");
}

} // namespace
