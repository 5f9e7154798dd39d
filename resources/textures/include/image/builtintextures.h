// The texture pictures compiled into the program: a data-file blob whose entries are
// "textures\Canvas 1.jpg" and the like (one backslash), each a JPEG file.
#pragma once

#include "image/datafilesys.h"
#include "image/types.h"

const u8* BuiltinTextureBlob();
size_t BuiltinTextureBlobSize();

// A store over the blob, not copied, so its entries open read-only. The caller deletes it.
DataFileSys* OpenBuiltinTextureStore();
