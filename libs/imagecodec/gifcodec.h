// The GIF entry of the codec registry: GIF87a and GIF89a files are read (the first image only) and
// never written.
#pragma once

#include "imagecodec/formatcodec.h"

class GifCodec : public FormatCodec {
public:
    const char* GetName() override { return "GIF - Graphics Interchange Format"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override { return nullptr; }
    const char* GetExtensions() override { return "gif"; }
    u32 GetMacFileType() override { return MacTypeCode("GIFf"); }
};

FormatCodec* CreateGifCodec();
