/*
 * Builds typed values, text output, line reading and counted mapping on the Read, Write, Seek,
 * Tell and map calls that derived files supply. Line reading fetches chunks beyond the line and
 * then seeks back, so it needs a file that can seek. Close is the last call on a file, since the
 * default DoClose deletes the object.
 */
#include "image/kelfile.h"

#include "image/bufferedfile.h"
#include "image/memory.h"

#include <algorithm>

KelFile::~KelFile() = default;

void KelFile::DoClose() {
    delete this;
}

KelFile* KelFile::Buffered(int) {
    return new BufferedFile(this, mode_);
}

i64 KelFile::GetSize() {
    const i64 position = Tell();
    // The size comes from moving to the end, so the old position has to be restored before
    // returning.
    const i64 size = Seek(0, 2);
    Seek(position, 0);
    return size;
}

bool KelFile::Truncate() {
    return false;
}

String KelFile::GetPath() const {
    return String();
}

const u8* KelFile::Map() {
    // DoMap runs on each call but DoUnmap only when the count returns to 0, so a DoMap must cope
    // with being repeated.
    const u8* p = DoMap();
    mapCount_++;
    return p;
}

bool KelFile::Unmap() {
    if (mapCount_ == 0) return false;
    if (--mapCount_ == 0) DoUnmap();
    return true;
}

void KelFile::Close() {
    if (mapCount_ != 0) {
        // One DoUnmap settles all outstanding maps, and it must come before DoClose, which may
        // delete the object.
        mapCount_ = 0;
        DoUnmap();
    }
    DoClose();
}

bool KelFile::SeekCheck(i64 offset, int origin) {
    // Worked out before the seek, which changes the position. In a 100-byte file, offset -10 from
    // the end expects 90.
    i64 expected = offset;
    if (origin == 1)
        expected += Tell();
    else if (origin == 2)
        expected += GetSize();
    return Seek(offset, origin) == expected;
}

u32 KelFile::ReadU32() {
    u32 v = 0;
    // A short read drops the partial value; only Failed tells that 0 from a stored one.
    if (Read(&v, 4) != 4) {
        SetFailed();
        return 0;
    }
    return v;
}

double KelFile::ReadDouble() {
    double v = 0;
    if (Read(&v, 8) != 8) {
        SetFailed();
        return 0;
    }
    return v;
}

u32 KelFile::WriteByte(u8 value) {
    return Write(&value, 1);
}

u32 KelFile::WriteU32(u32 value) {
    return Write(&value, 4);
}

u32 KelFile::WriteDouble(double value) {
    return Write(&value, 8);
}

u32 KelFile::WriteString(const char* text) {
    if (!text) text = "";
    // The NUL is counted, so null and "" both write one byte.
    return Write(text, StrLen(text) + 1);
}

u32 KelFile::WriteText(const char* text, int lineEnd) {
    // Indexed by the kEnd constants; the unused first entry keeps the two aligned.
    static const char kEnds[][2] = {{}, {'\0'}, {'\r'}, {'\n'}, {'\r', '\n'}};
    static const u32 kEndLengths[] = {0, 1, 1, 1, 2};
    const u32 length = StrLen(text);
    u32 written = length ? Write(text, length) : 0;
    if (lineEnd > kEndNone && lineEnd <= kEndCrLf) written += Write(kEnds[lineEnd], kEndLengths[lineEnd]);
    return written;
}

namespace {

constexpr u32 kLineChunk = 512;

bool IsLineEnd(char c) {
    return c == '\0' || c == '\n' || c == '\r';
}

} // namespace

String KelFile::ReadTerminated(bool pairs) {
    const i64 start = Tell();
    const i64 size = GetSize();
    i64 consumed = 0;
    String line;
    // The spare byte takes the NUL that Append needs after a full chunk.
    char scratch[kLineChunk + 1];
    while (start + consumed < size) {
        const u32 want = u32(std::min<i64>(kLineChunk, size - start - consumed));
        const u32 got = Read(scratch, want);
        if (got == 0) {
            // The file holds less than its size said; without this the loop would never advance.
            SetFailed();
            break;
        }
        u32 i = 0;
        while (i < got && !(pairs ? IsLineEnd(scratch[i]) : scratch[i] == '\0')) i++;
        // No terminator in this chunk, so the line goes on. NUL stops the scan in both modes, so
        // Append never cuts a piece short.
        if (i == got) {
            scratch[got] = '\0';
            line.Append(scratch);
            consumed += got;
            continue;
        }
        const char end = scratch[i];
        consumed += i + 1;
        // CR LF is one end, but LF LF is two, which gives an empty line between them.
        if (pairs && end != '\0' && start + consumed < size) {
            char next = 0;
            bool haveNext = true;
            // The partner can lie just past this chunk, as when CR is its last byte; then one more
            // byte is read.
            if (i + 1 < got)
                next = scratch[i + 1];
            else
                haveNext = Read(&next, 1) == 1;
            const char partner = end == '\r' ? '\n' : '\r';
            if (haveNext && next == partner) consumed++;
        }
        scratch[i] = '\0';
        line.Append(scratch);
        break;
    }
    // Steps back over what was read ahead. For "ab\r\ncd" all 6 bytes are fetched but consumed is
    // 4, so the next line starts at 'c'.
    Seek(start + consumed, 0);
    return line;
}

String KelFile::ReadLine() {
    return ReadTerminated(true);
}

String KelFile::ReadString() {
    return ReadTerminated(false);
}

int KelFile::ReadLines(Strings* list, int maxCount, int flags) {
    int appended = 0;
    while (!Eof() && (maxCount < 0 || appended < maxCount)) {
        const i64 before = Tell();
        String item = (flags & kLinesNulStrings) ? ReadString() : ReadLine();
        // A read that consumed nothing met a file shorter than its size; Eof would never come.
        if (Tell() == before) break;
        list->Add(item.Text());
        appended++;
    }
    if ((flags & kLinesFinalEmpty) && Tell() > 0) {
        // Looks at the byte before the position; reading it also puts the position back. "a\n"
        // thus gives "a" and "".
        Seek(-1, 1);
        char last = 1;
        if (Read(&last, 1) == 1 && IsLineEnd(last)) {
            list->Add("");
            appended++;
        }
    }
    return appended;
}
