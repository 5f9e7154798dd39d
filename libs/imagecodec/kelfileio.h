// KelFileIo: a KelFile seen as the metadata library's basic I/O object, so metadata can be read from
// the very file a decoder is working on. It rewinds the file when made and puts the position back
// when destroyed. Reading only: writes go straight to the file and a transfer does nothing.
#pragma once

#include "imagecodec/exiv2_private.h"

#include "image/types.h"

class KelFile;

class KelFileIo : public Exiv2::BasicIo {
public:
    // The file is not owned.
    explicit KelFileIo(KelFile* file);
    ~KelFileIo() override;

    int open() override { return 0; }
    int close() override { return 0; }
    long write(const Exiv2::byte* data, long count) override;
    long write(Exiv2::BasicIo& source) override;
    int putb(Exiv2::byte data) override;
    Exiv2::DataBuf read(long count) override;
    long read(Exiv2::byte* buffer, long count) override;
    int getb() override;
    void transfer(Exiv2::BasicIo& source) override;
    // Non-zero unless the file landed exactly on the place asked for.
    int seek(long offset, Position origin) override;
    // The file's own mapping; a file that cannot map throws, as the library expects.
    Exiv2::byte* mmap(bool writeable = false) override;
    int munmap() override;
    long tell() const override;
    size_t size() const override;
    bool isopen() const override { return true; }
    int error() const override { return file_ ? 0 : 1; }
    // At or past the end, which the library also asks right after a read that filled its buffer.
    bool eof() const override;
    std::string path() const override;

private:
    KelFile* file_;
    i64 savedPosition_;
    u32 mapCount_ = 0;
};
