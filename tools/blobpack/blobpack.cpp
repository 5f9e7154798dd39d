// Packs files into a data-file blob and writes it as a C++ source that defines the blob as a byte
// array, so the program carries the files without reading them at run time.
//
//   blobpack --out blob.cpp --symbol kName [--prefix folder] file...
//
// Each file becomes the entry folder\name (its name without the path in front), in the order given.
// The numbers in the blob are in this machine's byte order, which is the target's when the build
// does not cross-compile.

#include "image/datafileblob.h"
#include "image/diskfilesys.h"
#include "image/kelfile.h"
#include "image/kelstring.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

int Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "blobpack: %s%s\n", what, detail.c_str());
    return 1;
}

std::string BaseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A whole file as bytes; false when it cannot be read in full.
bool ReadWhole(FileSys* fs, const std::string& path, std::vector<u8>* out) {
    KelFile* f = fs->OpenRead(path.c_str());
    if (!f) return false;
    const i64 size = f->GetSize();
    bool ok = size >= 0 && size <= i64(UINT32_MAX);
    if (ok) {
        out->resize(size_t(size));
        ok = size == 0 || f->Read(out->data(), u32(size)) == u64(size);
    }
    f->Close();
    return ok;
}

std::string SourceText(const std::string& symbol, const ByteBuffer& blob, size_t files) {
    std::string s;
    s.reserve(blob.size * 4 + 512);
    s += "// Made at build time by blobpack from " + std::to_string(files) + " files; do not edit.\n";
    s += "#include \"image/types.h\"\n\n";
    s += "extern const u8 " + symbol + "[];\n";
    s += "extern const size_t " + symbol + "Size;\n\n";
    // Aligned so that the 32-bit numbers at the start can be read in place.
    s += "alignas(8) const u8 " + symbol + "[" + std::to_string(blob.size ? blob.size : 1) + "] = {";
    for (size_t i = 0; i < blob.size; i++) {
        if (i % 24 == 0) s += "\n   ";
        s += ' ';
        s += std::to_string(blob.data[i]);
        s += ',';
    }
    s += "\n};\n";
    s += "const size_t " + symbol + "Size = " + std::to_string(blob.size) + ";\n";
    return s;
}

} // namespace

int main(int argc, char** argv) {
    std::string out, symbol, prefix;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if ((arg == "--out" || arg == "--symbol" || arg == "--prefix") && i + 1 < argc) {
            (arg == "--out" ? out : arg == "--symbol" ? symbol : prefix) = argv[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return Fail("unknown option ", arg);
        } else {
            inputs.push_back(arg);
        }
    }
    if (out.empty() || symbol.empty())
        return Fail("usage: blobpack --out blob.cpp --symbol kName [--prefix folder] file...", "");

    std::unique_ptr<FileSys> fs(CreateDiskFileSys());
    std::vector<std::vector<u8>> contents(inputs.size());
    std::vector<std::string> names;
    std::vector<DataFileBlobEntry> entries;
    for (size_t i = 0; i < inputs.size(); i++) {
        if (!ReadWhole(fs.get(), inputs[i], &contents[i])) return Fail("cannot read ", inputs[i]);
        names.push_back(prefix.empty() ? BaseName(inputs[i]) : prefix + "\\" + BaseName(inputs[i]));
        // The store finds the first entry of a name in any letter case; a second would be lost.
        for (size_t k = 0; k < i; k++)
            if (StrCompareNoCase(names[k].c_str(), names[i].c_str()) == 0)
                return Fail("two files would share the entry name ", names[i]);
    }
    for (size_t i = 0; i < inputs.size(); i++)
        entries.push_back({names[i].c_str(), contents[i].data(), u32(contents[i].size())});
    ByteBuffer blob;
    if (!BuildDataFileBlob(entries.data(), entries.size(), &blob))
        return Fail("the files do not fit a blob", "");

    // Written beside the target and renamed, so a failed run leaves no half file that looks current.
    const std::string text = SourceText(symbol, blob, inputs.size());
    const std::string partial = out + ".part";
    KelFile* f = fs->CreateFile(partial.c_str(), 0, 0);
    if (!f) return Fail("cannot create ", partial);
    const bool written = f->Write(text.data(), u32(text.size())) == text.size();
    f->Close();
    if (!written || !fs->RenameFile(partial.c_str(), out.c_str())) {
        fs->RemoveFile(partial.c_str());
        return Fail("cannot write ", out);
    }
    return 0;
}
