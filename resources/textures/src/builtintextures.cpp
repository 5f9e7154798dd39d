#include "image/builtintextures.h"

// Defined by the source the build generates from the pictures.
extern const u8 kBuiltinTextureBlob[];
extern const size_t kBuiltinTextureBlobSize;

const u8* BuiltinTextureBlob() {
    return kBuiltinTextureBlob;
}

size_t BuiltinTextureBlobSize() {
    return kBuiltinTextureBlobSize;
}

DataFileSys* OpenBuiltinTextureStore() {
    return CreateDataFileSys(kBuiltinTextureBlob, kBuiltinTextureBlobSize, false);
}
