// Writing a whole image through a codec without ever leaving a partial file where a good one stood.
#pragma once

#include <functional>

#include "image/filereplace.h"
#include "imagecodec/formatcodec.h"

class FileSys;
class KelImage;

// Told the fraction of the rows written so far, from 0 to 1.
using SaveProgress = std::function<void(double)>;

// Encodes the image into a new file beside path and renames it over path only when the encoder
// finished the whole file; on any failure the new file is removed and path is left as it was. The
// description gives resolution and extras; size and pixel format come from the image. A null file
// system means the disk, where the file is replaced as FileReplacement describes (a write-protected
// target is refused, a link's target is replaced, mode and group are kept, the data reaches the
// disk first). Every failure is reported to the codec log.
bool SaveKelImage(FormatCodec* codec, const KelImage& image, const ImageInfo& info, const char* path,
                  FileSys* fs, const SaveProgress& progress = {});
