// The TGA entry of the codec registry: Truevision Targa files, read and written without a library.
#pragma once

#include "imagecodec/formatcodec.h"

class TgaCodec : public FormatCodec {
public:
    const char* GetName() override { return "TGA - Truevision Targa"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override;
    const char* GetExtensions() override { return "tga;targa;tpic;vda;icb;vst"; }
    u32 GetMacFileType() override { return MacTypeCode("TPIC"); }
};

FormatCodec* CreateTgaCodec();
