// Writing a whole image through a codec without ever leaving a partial file where a good one stood.
#pragma once

#include "imagecodec/formatcodec.h"

class FileSys;
class KelImage;

// Encodes the image into a new file beside path and renames it over path only when the encoder
// finished the whole file; on any failure the new file is removed and path is left as it was. The
// description gives resolution and extras; size and pixel format come from the image. A null file
// system means the disk.
bool SaveKelImage(FormatCodec* codec, const KelImage& image, const ImageInfo& info, const char* path,
                  FileSys* fs);

// The name of the file a save to path writes first; "" when no free name is found.
String TemporarySavePath(const char* path, FileSys* fs);
