/*
 * A growable array of String objects in one raw block. Slots below count hold constructed strings
 * and the rest up to capacity are bare memory, so entries are built by placement new and destroyed
 * by hand. Additions go through Reserve, which may move the array, while removals close the gap
 * and keep the block.
 */
#include "image/kelstring.h"

#include "image/memory.h"
#include "image/messages.h"

#include <cstring>
#include <new>
#include <utility>

Strings::Strings(const Strings& other) {
    Reserve(other.count);
    for (u32 i = 0; i < other.count; i++) new (&entries[i]) String(other.entries[i]);
    count = other.count;
}

Strings::Strings(Strings&& other) noexcept
    : entries(std::exchange(other.entries, nullptr)), count(std::exchange(other.count, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

Strings& Strings::operator=(const Strings& other) {
    if (this != &other) {
        // The copy is finished before the old entries are given up; the move then takes over its
        // block.
        Strings copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Strings& Strings::operator=(Strings&& other) noexcept {
    if (this != &other) {
        Clear();
        MemFree(entries);
        entries = std::exchange(other.entries, nullptr);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
    }
    return *this;
}

Strings::~Strings() {
    Clear();
    MemFree(entries);
}

// Capacity goes up in steps of 256, so n = 257 gives 512 and repeated single adds seldom
// reallocate. A growing call moves the String objects, which ends references to entries, including
// those returned by Add.
void Strings::Reserve(u32 n) {
    if (n <= capacity) return;
    u64 newCapacity = (u64(n) + 255) & ~u64(255);
    size_t bytes = size_t(newCapacity) * sizeof(String);
    // Rounding is done in 64 bits because an n above 0xFFFFFF00 would round to 2^32 and become 0
    // as a u32 capacity.
    if (newCapacity > 0xFFFFFF00u) FatalError("String list of %u entries is too long", n);
    String* block = static_cast<String*>(MemAlloc(bytes));
    // Moving hands over each text block, so pointers into the texts stay valid.
    for (u32 i = 0; i < count; i++) {
        new (&block[i]) String(std::move(entries[i]));
        entries[i].~String();
    }
    MemFree(entries);
    entries = block;
    capacity = u32(newCapacity);
}

String& Strings::Add(const char* text) {
    // Copied before any growth: text may be one of our own entries' texts, which moves with the array
    // (its block does not, but the entry that owns it does).
    String copy(text);
    if (count == capacity) Reserve(count + 1);
    String* s = new (&entries[count]) String(std::move(copy));
    count++;
    return *s;
}

void Strings::AddEmpty(u32 n) {
    u64 needed = u64(count) + n;
    if (needed > 0xFFFFFF00u)
        FatalError("String list of %llu entries is too long", (unsigned long long)needed);
    Reserve(u32(needed));
    for (u32 i = 0; i < n; i++) new (&entries[count++]) String();
}

// A negative start searches from the beginning; a start at or past count finds nothing and gives
// -1.
i32 Strings::Find(const char* text, i32 start, bool caseSensitive) const {
    if (start < 0) start = 0;
    for (u32 i = u32(start); i < count; i++) {
        int c =
            caseSensitive ? StrCompare(entries[i].Text(), text) : StrCompareNoCase(entries[i].Text(), text);
        if (c == 0) return i32(i);
    }
    return -1;
}

i32 Strings::AddUnique(const char* text, bool caseSensitive) {
    i32 i = Find(text, 0, caseSensitive);
    if (i >= 0) return i;
    Add(text);
    return i32(count - 1);
}

// The index must be below count. Later entries shift down by one, keeping their order, and the
// vacated last slot is destroyed.
void Strings::RemoveAt(u32 i) {
    for (u32 k = i; k + 1 < count; k++) entries[k] = std::move(entries[k + 1]);
    entries[count - 1].~String();
    count--;
}

void Strings::RemoveEmpty() {
    u32 kept = 0;
    for (u32 i = 0; i < count; i++) {
        if (entries[i].IsEmpty()) continue;
        if (kept != i) entries[kept] = std::move(entries[i]);
        kept++;
    }
    // Slots from kept on are empty or already moved from, but still hold constructed objects that
    // need their destructor.
    for (u32 i = kept; i < count; i++) entries[i].~String();
    count = kept;
}

void Strings::Clear() {
    for (u32 i = 0; i < count; i++) entries[i].~String();
    count = 0;
}

// Measures first, then fills a single allocation. Entries "a" and "b" with "," give "a,b", or
// "a,b," with trailing set.
String Strings::Join(const char* separator, bool trailing) const {
    u32 sepLen = StrLen(separator);
    u64 total = 0;
    for (u32 i = 0; i < count; i++) total += entries[i].Length();
    // With trailing set every entry is followed by the separator, so an empty list still joins to "".
    u64 seps = count == 0 ? 0 : (trailing ? count : count - 1);
    total += seps * sepLen;
    if (total > 0xFFFFFE00u) FatalError("joined text of %llu bytes is too long", (unsigned long long)total);

    String r;
    r.Reserve(u32(total));
    char* out = r.text;
    for (u32 i = 0; i < count; i++) {
        u32 n = entries[i].Length();
        MemCopy(out, entries[i].Text(), n);
        out += n;
        if (i + 1 < count || trailing) {
            MemCopy(out, separator, sepLen);
            out += sepLen;
        }
    }
    *out = 0;
    return r;
}

// Appends the pieces to the existing entries and returns how many were added. Empty pieces are
// kept: "a,,b" adds "a", "" and "b", and a closing separator adds a final "". Null or empty text
// adds nothing, and an empty separator adds the text whole.
u32 Strings::Split(const char* text, const char* separator) {
    if (!text || !*text) return 0;
    u32 sepLen = StrLen(separator);
    if (sepLen == 0) {
        Add(text);
        return 1;
    }
    u32 added = 0;
    const char* piece = text;
    for (;;) {
        const char* hit = std::strstr(piece, separator);
        if (!hit) break;
        if (count == capacity) Reserve(count + 1);
        new (&entries[count++]) String(piece, u32(hit - piece));
        added++;
        piece = hit + sepLen;
    }
    Add(piece);
    return added + 1;
}

void Strings::TrimAll() {
    for (u32 i = 0; i < count; i++) entries[i] = entries[i].Trim();
}
