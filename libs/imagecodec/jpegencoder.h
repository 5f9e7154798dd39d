// JpgEncoder: writes baseline JFIF files from grey (10), RGB (19) or CMYK (23) rows through libjpeg,
// with the resolution as JFIF density and the ICC profile in APP2 markers. The description's Exif,
// IPTC and comment are written into the finished file; a failure there leaves the picture saved.
#pragma once

#include "imagecodec/formatcodec.h"

struct JpegWriteState;

class JpgEncoder : public FormatEncoder {
public:
    JpgEncoder();
    ~JpgEncoder() override;

    u32 GetFormatCount() override { return 3; }
    const u32* GetFormats() override;
    bool AllowsLargeImages() override { return false; }
    bool WriteHeader() override;
    bool WriteRow(const ScanLine& line) override;

protected:
    bool DoClose() override;

private:
    bool StartLibrary();
    bool WriteLibraryRow(const ScanLine& line);
    void WriteMetadata(const char* path);
    void Release();

    JpegWriteState* state_ = nullptr;
};
