// The JPEG entry of the codec registry.
#pragma once

#include "imagecodec/formatcodec.h"

// Adds no fields of its own, so the state of an image being read lives in the decoder that
// CreateDecoder returns.
class JpgCodec : public FormatCodec {
public:
    const char* GetName() override { return "JPEG - JFIF Compliant"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override;
    const char* GetExtensions() override { return "jpg;jpeg;jpe;jfif;jif"; }
    u32 GetMacFileType() override { return MacTypeCode("JPEG"); }
};

FormatCodec* CreateJpgCodec();
