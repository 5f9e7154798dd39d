/*
 * Compresses raw rows to JPEG in memory, decompresses them again, pads a finished JPEG to an exact
 * length, and moves whole files to and from byte vectors. The functions share no state and meet
 * only through those vectors: encoded bytes can be padded and then written, or decoded straight
 * away. Encoding keeps libjpeg's standard error handler, which exits the process on a fatal error,
 * while decoding installs a handler that turns such an error into a false result.
 */
#include "jpegio.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

// jpeglib.h uses size_t and FILE without including their headers.
#include <jpeglib.h>

namespace jpegtools {

namespace {

// libjpeg sees only mgr; the cast in OnError recovers the whole struct from that pointer, so mgr
// must stay the first member.
struct ErrorJump {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, so this jumps back to the setjmp in DecodeJpeg,
// whose frame must still be active.
void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

} // namespace

std::vector<unsigned char> EncodeJpeg(const unsigned char* pixels, int w, int h, int components,
                                      const JpegSettings& settings) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    if (settings.linearScale)
        jpeg_set_linear_quality(&cinfo, settings.quality, TRUE);
    else
        jpeg_set_quality(&cinfo, settings.quality, TRUE);
    // Must follow jpeg_set_defaults, which would reset the factors to subsampled chroma.
    if (settings.fullChroma)
        for (int i = 0; i < cinfo.num_components; i++)
            cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
    cinfo.optimize_coding = TRUE;
    cinfo.dct_method = JDCT_ISLOW;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row =
            const_cast<unsigned char*>(&pixels[size_t(cinfo.next_scanline) * size_t(w * components)]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer address and size are final only after jpeg_finish_compress. The buffer is
    // malloc'ed and jpeg_destroy_compress leaves it alone, hence the free below.
    std::vector<unsigned char> out(buf, buf + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

bool DecodeJpeg(const std::vector<unsigned char>& jpeg, int components, std::vector<unsigned char>* pixels,
                int* w, int* h) {
    jpeg_decompress_struct cinfo;
    ErrorJump err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnError;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // jpeg_read_header picks a default output space, so the override belongs between it and
    // jpeg_start_decompress.
    cinfo.out_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_start_decompress(&cinfo);
    *w = int(cinfo.output_width);
    *h = int(cinfo.output_height);
    pixels->assign(size_t(*w) * size_t(*h) * size_t(components), 0);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &(*pixels)[size_t(cinfo.output_scanline) * size_t(*w * components)];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool PadJpegToSize(std::vector<unsigned char>& jpg, size_t target, const char* text) {
    constexpr size_t kMaxComment = 2 + 65535;
    if (jpg.size() < 4 || jpg[jpg.size() - 2] != 0xFF || jpg[jpg.size() - 1] != 0xD9) return false;
    if (jpg.size() > target) return false;
    size_t pad = target - jpg.size();
    if (pad != 0 && pad < kMinJpegComment) return false;
    const size_t textLength = std::strlen(text);
    std::vector<unsigned char> segs;
    while (pad > 0) {
        size_t take = std::min(pad, kMaxComment);
        // Keeps a remainder of 1 to 3 bytes from being left over, as no segment is that short.
        // With pad 65539, take drops from 65537 to 65533 and leaves 6.
        if (pad - take != 0 && pad - take < kMinJpegComment) take -= kMinJpegComment;
        // The length word counts itself but not the two marker bytes.
        const size_t len = take - 2;
        segs.push_back(0xFF);
        segs.push_back(0xFE);
        segs.push_back((unsigned char)(len >> 8));
        segs.push_back((unsigned char)(len & 0xFF));
        for (size_t i = 0; i < len - 2; i++) segs.push_back(i < textLength ? (unsigned char)text[i] : ' ');
        pad -= take;
    }
    jpg.insert(jpg.end() - 2, segs.begin(), segs.end());
    return jpg.size() == target;
}

bool ReadFile(const std::string& path, std::vector<unsigned char>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write, and a failed flush counts
    // as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace jpegtools
