// Turning an encoded image (a file, a block of memory or a path) into a new KelImage through the
// codec layer. The caller owns the result; failures are null, with the codec log telling why.
#pragma once

#include "image/types.h"

class FileSys;
class KelFile;
class KelImage;

// format 0 keeps the decoder's native pixel format. An image whose rows stop early is returned
// all the same, its undecoded rows zeroed.
KelImage* LoadKelImage(KelFile* file, u32 format);
// Nothing is copied: the bytes are read in place.
KelImage* LoadKelImageFromMemory(const void* data, u64 size, u32 format);
// A null file system means the disk.
KelImage* LoadKelImageFromFile(const char* path, FileSys* fs, u32 format);
