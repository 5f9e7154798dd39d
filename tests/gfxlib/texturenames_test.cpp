/*
 * Checks that texture names are listed in index order, with or without the folder, and that each
 * one opens in the built-in store once .jpg is added.
 */
#include "gfxlib/texturenames.h"

#include "image/builtintextures.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureNames, ListsWithAndWithoutFolder) {
    EXPECT_STREQ(
        GetTextureList(false).Text(),
        "Canvas 1|Canvas 2|Canvas 3|Cracks|Crosshatch|Sandstone 1|Sandstone 2|Stitching 1|Stitching 2");
    EXPECT_STREQ(
        GetTextureList(true).Text(),
        "textures\\Canvas 1|textures\\Canvas 2|textures\\Canvas 3|textures\\Cracks|textures\\Crosshatch|"
        "textures\\Sandstone 1|textures\\Sandstone 2|textures\\Stitching 1|textures\\Stitching 2");
    // The index counts from 0, so 3 is the fourth name; one step outside either end gives an empty
    // string.
    EXPECT_STREQ(GetTexturePath(3).Text(), "textures\\Cracks");
    EXPECT_STREQ(GetTexturePath(-1).Text(), "");
    EXPECT_STREQ(GetTexturePath(9).Text(), "");
}

// The names must be the entries of the built-in store, or a texture would come out as a placeholder.
TEST(TextureNames, EveryNameIsAnEntryOfTheBuiltInStore) {
    // The caller owns the store, and each file is closed before the store is deleted.
    DataFileSys* store = OpenBuiltinTextureStore();
    ASSERT_NE(store, nullptr);
    for (int i = 0; i < kTextureCount; i++) {
        String path = GetTexturePath(i) + ".jpg";
        KelFile* f = store->OpenRead(path.Text());
        EXPECT_NE(f, nullptr) << path.Text();
        if (f) f->Close();
    }
    delete store;
}

} // namespace
