// The textures decode as JPEG pictures, wrap without a seam and carry relief in red.
#include "image/builtintextures.h"
#include "image/kelfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csetjmp>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

namespace {

// Pixels lie row after row with the channels of a pixel side by side. In a picture 256 wide with 3
// channels, At(2, 1, 0) reads index (256 + 2) * 3 = 774. At does not check its arguments.
struct Picture {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<u8> pixels;
    int At(int x, int y, int c) const { return pixels[(size_t(y) * width + x) * channels + c]; }
};

// The library hands its error callback a pointer to mgr alone. JumpOut casts that back to the
// whole struct, which works because mgr is the first member; keep it there.
struct JumpingErrors {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Stands in for the library's own error_exit, which would end the test process. It must not
// return, since the library does not expect to go on after an error.
void JumpOut(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JumpingErrors*>(cinfo->err)->jump, 1);
}

// Returns false when the library reports a fatal error; out may then be partly filled. Keep locals
// with destructors out of this function, because the jump would skip them.
bool Decode(const std::vector<u8>& file, Picture* out) {
    jpeg_decompress_struct cinfo;
    JumpingErrors errors;
    cinfo.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JumpOut;
    // Has to run before the library calls that may fail, so that the jump has somewhere to land.
    // The direct call gives 0 and goes on; a jump comes back here with 1.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), file.size());
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    out->width = int(cinfo.output_width);
    out->height = int(cinfo.output_height);
    out->channels = cinfo.output_components;
    out->pixels.resize(size_t(out->width) * out->height * out->channels);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The library advances output_scanline as it delivers rows, so both the target address and
        // the loop's end follow from it.
        JSAMPROW row = out->pixels.data() + size_t(cinfo.output_scanline) * out->width * out->channels;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Mean absolute red difference between columns a and b (rows a and b when columns is false).
double LineDifference(const Picture& p, int a, int b, bool columns) {
    // A column has as many pixels as the picture is high, a row as many as it is wide.
    const int n = columns ? p.height : p.width;
    double sum = 0;
    for (int i = 0; i < n; i++)
        sum += columns ? std::abs(p.At(a, i, 0) - p.At(b, i, 0)) : std::abs(p.At(i, a, 0) - p.At(i, b, 0));
    return sum / n;
}

// Differences in red: between the last line and the first, which meet when the picture is tiled,
// and the mean and maximum over neighbouring lines inside.
struct SeamFigures {
    double seam;
    double insideMean;
    double insideMax;
};

// Takes n - 1 neighbouring pairs, 255 for 256 lines, so the picture needs at least two lines each
// way.
SeamFigures Seam(const Picture& p, bool columns) {
    const int n = columns ? p.width : p.height;
    double sum = 0, most = 0;
    for (int i = 0; i + 1 < n; i++) {
        const double d = LineDifference(p, i, i + 1, columns);
        sum += d;
        most = std::max(most, d);
    }
    return {LineDifference(p, n - 1, 0, columns), sum / (n - 1), most};
}

struct Expected {
    const char* name;
    int size;
};

const Expected kTextures[] = {
    {"Canvas 1.jpg", 256},    {"Canvas 2.jpg", 256},    {"Canvas 3.jpg", 256},
    {"Cracks.jpg", 256},      {"Crosshatch.jpg", 256},  {"Sandstone 1.jpg", 256},
    {"Sandstone 2.jpg", 256}, {"Stitching 1.jpg", 256}, {"Stitching 2.jpg", 512},
};

// Gives an empty vector when the file is missing or is read short, so callers need to check for
// just that. The file is closed in either case.
std::vector<u8> ReadTexture(DataFileSys* store, const std::string& name) {
    std::vector<u8> bytes;
    KelFile* f = store->OpenRead(("textures\\" + name).c_str());
    if (!f) return bytes;
    bytes.resize(size_t(f->GetSize()));
    if (f->Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    f->Close();
    return bytes;
}

} // namespace

TEST(TextureDecoding, EachTextureDecodesWrapsAndHasRelief) {
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    for (const Expected& t : kTextures) {
        SCOPED_TRACE(t.name);
        const std::vector<u8> file = ReadTexture(store.get(), t.name);
        ASSERT_FALSE(file.empty());
        Picture p;
        ASSERT_TRUE(Decode(file, &p));
        EXPECT_EQ(p.width, t.size);
        EXPECT_EQ(p.height, t.size);
        ASSERT_EQ(p.channels, 3);

        for (bool columns : {true, false}) {
            const SeamFigures s = Seam(p, columns);
            // Across the wrap the picture changes no more than between neighbours inside it.
            EXPECT_LE(s.seam, s.insideMax) << (columns ? "columns" : "rows");
            // A mean of 5 allows a seam of 11. The added 1 leaves some room where neighbouring
            // lines hardly differ at all.
            EXPECT_LE(s.seam, 2.0 * s.insideMean + 1.0) << (columns ? "columns" : "rows");
        }

        // Relief: red spreads over a real range, and neighbours agree far more than random pixels would,
        // so it is a surface and not noise.
        double sum = 0, squares = 0, neighbour = 0;
        const int count = p.width * p.height;
        for (int y = 0; y < p.height; y++)
            for (int x = 0; x < p.width; x++) {
                const int r = p.At(x, y, 0);
                sum += r;
                squares += double(r) * r;
                // The last column is compared with the first, so each pixel has a neighbour and
                // the sum can be divided by count.
                neighbour += std::abs(r - p.At((x + 1) % p.width, y, 0));
            }
        // The deviation is the root of the mean square less the squared mean. The sums are doubles
        // because 512 x 512 squares of up to 65025 would not fit an int.
        const double mean = sum / count;
        const double deviation = std::sqrt(squares / count - mean * mean);
        const double neighbourMean = neighbour / count;
        // Independent values of that spread would differ by about 1.13 deviations on average.
        EXPECT_GE(deviation, 12.0);
        EXPECT_LT(neighbourMean, 0.8 * deviation) << "red looks like noise";
    }
}

// Shows that the seam limit can fail at all: the same bound as in the test above must be exceeded
// once the picture is cut.
TEST(TextureDecoding, TheSeamCheckCatchesAPictureThatDoesNotWrap) {
    std::unique_ptr<DataFileSys> store(OpenBuiltinTextureStore());
    Picture whole;
    ASSERT_TRUE(Decode(ReadTexture(store.get(), "Canvas 3.jpg"), &whole));
    // Cut off a few columns and rows: the weave no longer repeats a whole number of times.
    Picture cut;
    cut.width = whole.width - 7;
    cut.height = whole.height - 5;
    cut.channels = whole.channels;
    // Appends in the order At reads, by row, column and channel, so the cut picture is indexed
    // with its own smaller width.
    for (int y = 0; y < cut.height; y++)
        for (int x = 0; x < cut.width; x++)
            for (int c = 0; c < cut.channels; c++) cut.pixels.push_back(u8(whole.At(x, y, c)));
    for (bool columns : {true, false}) {
        const SeamFigures s = Seam(cut, columns);
        EXPECT_GT(s.seam, 2.0 * s.insideMean + 1.0) << (columns ? "columns" : "rows");
    }
}
