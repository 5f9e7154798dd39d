// The TIFF entry of the codec registry: TIFF files through the TIFF library, with their resolution,
// ICC profile, Photoshop block, alpha kind and Exif, GPS and IPTC metadata.
#pragma once

#include "imagecodec/formatcodec.h"

class TifCodec : public FormatCodec {
public:
    const char* GetName() override { return "TIFF - Tagged Image File Format"; }
    FormatDecoder* CreateDecoder() override;
    FormatEncoder* CreateEncoder() override;
    const char* GetExtensions() override { return "tif;tiff"; }
    u32 GetMacFileType() override { return MacTypeCode("TIFF"); }

    // The save options offer JPEG compression only for formats without alpha.
    static bool CanUseJpegCompression(u32 pixelFormat);
};

// Installs the TIFF library's warning and error handlers (once) and makes the codec.
FormatCodec* CreateTifCodec();
