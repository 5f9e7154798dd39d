// JpgDecoder: baseline and progressive JPEG through libjpeg, reading the attached KelFile with its
// own source manager. Grey files give 8-bit grey (10), colour files RGB24 (20), CMYK files CMYK32 (23,
// Adobe's inverted ink undone). Exif, IPTC, the comment and the ICC profile come with the header.
#pragma once

#include "imagecodec/formatcodec.h"

struct JpegReadState;

class JpgDecoder : public FormatDecoder {
public:
    JpgDecoder();
    ~JpgDecoder() override;

    bool ReadHeader(int level) override;
    bool ReadRow(u32 row, ScanLine& line) override;

protected:
    void DoClose() override;
    bool ReadsRowsAs(u32 format) const override;

private:
    bool ReadLibraryHeader(bool sizeOnly);
    // Rows are delivered in order; the one asked for is the next the library gives.
    bool DecodeRow(ScanLine& line);
    void SetResolution();
    void Release();

    JpegReadState* state_ = nullptr;
};
