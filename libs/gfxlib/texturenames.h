// The names of the nine built-in textures. A texture's index in the parameter language is its
// position here; the texture store keeps each under the folder "textures\" with the suffix ".jpg".
#pragma once

#include "image/kelstring.h"

constexpr int kTextureCount = 9;
extern const char* const TextureNames[kTextureCount];
// The folder prefix of a texture entry in the store: the word textures and one backslash.
extern const char* const kTextureFolder;

// The nine names in table order joined by '|', each preceded by the folder when withFolder is set.
String GetTextureList(bool withFolder);
// The folder followed by the name of texture index (0 .. 8); an index outside gives "".
String GetTexturePath(int index);
