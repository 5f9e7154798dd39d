// The BMP entry of the codec registry: Windows and OS/2 bitmaps, read and written without a library.
#pragma once

#include "imagecodec/formatcodec.h"

class BmpCodec : public FormatCodec {
public:
    const char* GetName() override { return "BMP - Windows Bitmap"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override;
    const char* GetExtensions() override { return "bmp;dib"; }
    u32 GetMacFileType() override { return MacTypeCode("BMP "); }
};

FormatCodec* CreateBmpCodec();
