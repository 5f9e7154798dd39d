/*
 * Checks that RegisterCodecs installs the toolkit's PNG and JPEG handlers and six codecs of the
 * program, which keep their order of registration.
 */
#include "imagecodec/codecregistry.h"
#include "shelltestapp.h"

#include <wx/image.h>

namespace {

TEST(Codecs, ToolkitHandlersThenTheProgramsCodecsInOrder) {
    nyImageApp::RegisterCodecs();
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_PNG), nullptr);
    EXPECT_NE(wxImage::FindHandler(wxBITMAP_TYPE_JPEG), nullptr);
    const char* expected[] = {"tif", "png", "jpg", "bmp", "tga", "gif"};
    ASSERT_EQ(GetCodecCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        ASSERT_NE(FindCodecByExtension(expected[i]), nullptr) << expected[i];
        EXPECT_EQ(FindCodecByExtension(expected[i]), GetCodec(i)) << expected[i];
    }
    // Both registries are global, so they are emptied for later tests.
    DeleteAllCodecs();
    wxImage::CleanUpHandlers();
}

} // namespace
