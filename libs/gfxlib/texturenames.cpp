/*
 * Builds the list and the paths of the built-in textures from one table, so an index means the
 * same texture in both.
 */
#include "gfxlib/texturenames.h"

const char* const TextureNames[kTextureCount] = {
    "Canvas 1",    "Canvas 2",    "Canvas 3",    "Cracks",      "Crosshatch",
    "Sandstone 1", "Sandstone 2", "Stitching 1", "Stitching 2",
};

const char* const kTextureFolder = "textures\\";

String GetTextureList(bool withFolder) {
    String list;
    for (int i = 0; i < kTextureCount; i++) {
        // The separator precedes every entry but the first, so none is left at either end.
        if (i) list.Append('|');
        if (withFolder) list.Append(kTextureFolder);
        list.Append(TextureNames[i]);
    }
    return list;
}

String GetTexturePath(int index) {
    if (index < 0 || index >= kTextureCount) return String();
    return String(kTextureFolder) + TextureNames[index];
}
