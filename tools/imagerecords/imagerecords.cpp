// Turns PNG and JPEG files into built-in image records: a C++ source that defines one byte array
// per file (its length as 4 little-endian bytes, then the file) and a header that declares them.
//
//   imagerecords --out records.cpp --header records.h NAME=file...
//
// A file that is not one complete PNG or JPEG, with nothing after its end, stops the build.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imagecodec/builtinimage.h"

namespace {

int Fail(const std::string& text) {
    std::fprintf(stderr, "imagerecords: %s\n", text.c_str());
    return 1;
}

bool ReadWhole(const std::string& path, std::vector<u8>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

void AppendArray(std::string& s, const std::string& symbol, const std::vector<u8>& bytes) {
    // Little-endian on every host: the record format says so.
    const u32 n = u32(bytes.size());
    std::vector<u8> record(4 + bytes.size());
    for (int i = 0; i < 4; ++i) record[size_t(i)] = u8(n >> (8 * i));
    std::copy(bytes.begin(), bytes.end(), record.begin() + 4);
    s += "alignas(4) extern const u8 " + symbol + "[" + std::to_string(record.size()) + "] = {";
    static const std::vector<std::string> kDigits = [] {
        std::vector<std::string> digits;
        for (int i = 0; i < 256; ++i) digits.push_back(std::to_string(i) + ",");
        return digits;
    }();
    for (size_t i = 0; i < record.size(); ++i) {
        if (i % 32 == 0) s += "\n";
        s += kDigits[record[i]];
    }
    s += "\n};\n\n";
}

} // namespace

int main(int argc, char** argv) {
    std::string out, header;
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (arg == "--header" && i + 1 < argc) {
            header = argv[++i];
        } else {
            const size_t eq = arg.find('=');
            if (eq == std::string::npos || eq == 0) return Fail("expected NAME=file, got " + arg);
            entries.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
        }
    }
    if (out.empty() || header.empty())
        return Fail("usage: imagerecords --out file.cpp --header file.h NAME=file...");

    std::string source =
        "// Made at build time by imagerecords; do not edit.\n#include \"image/types.h\"\n\n";
    std::string declarations =
        "// Made at build time by imagerecords; do not edit.\n#pragma once\n\n#include \"image/types.h\"\n\n";
    for (const auto& [symbol, path] : entries) {
        std::vector<u8> bytes;
        if (!ReadWhole(path, &bytes)) return Fail("cannot read " + path);
        if (bytes.size() > 0xFFFFFFFFu) return Fail(path + " is too large for a record");
        if (EncodedImageEnd(bytes.data(), bytes.size()) != bytes.size())
            return Fail(path + " is not one complete PNG or JPEG file");
        AppendArray(source, symbol, bytes);
        declarations += "extern const u8 " + symbol + "[" + std::to_string(bytes.size() + 4) + "];\n";
    }
    std::ofstream(out, std::ios::binary) << source;
    std::ofstream(header, std::ios::binary) << declarations;
    return 0;
}
