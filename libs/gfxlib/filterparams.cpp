/*
 * Keeps a parameter set as two halves that must agree: parallel lists of declarations, filled by
 * Parse, and one byte buffer of values, laid out by SetDescription. The buffer holds no offsets or
 * type tags, so typed reads and writes find a value through OpenValue, which walks over the values
 * before it by their types. Setters pass new bytes to ReplaceValue, which shifts the later values
 * when a size changes. Clamping and scaling happen on reading, so a stored number may lie outside
 * its declared range.
 */
#include "gfxlib/filterparams.h"

#include "image/hash.h"
#include "image/memory.h"
#include "image/random.h"

#include <cmath>
#include <cstring>

namespace {

const char* const kBlanks = " \t";

// Only spaces and tabs are stripped; a line break stays part of the text.
String Trimmed(const String& s) {
    return s.TrimLeft(kBlanks).TrimRight(kBlanks);
}

} // namespace

// A null list admits every name, which is what the callers' default argument relies on. Pieces are
// compared as whole names: "Amount|Mode" lists "mode" but not "Mod".
bool NameListed(const char* names, const char* name) {
    if (!names) return true;
    Strings pieces;
    pieces.Split(names, "|");
    return pieces.Find(name, 0, false) >= 0;
}

// Copies the buffer, then rebuilds the declarations by parsing the params text at its front rather
// than copying the lists. Parse adds each parameter through AddParam, so the states here return to
// normal. If the buffer cannot be resized, the declarations are left alone.
FilterParams& FilterParams::operator=(const FilterParams& other) {
    if (&other == this) return *this;
    // Both held to the end, so that no reader sees the new values under the old declarations.
    BothLocked both(lock_, other.lock_);
    if (!buffer_.SetSize(other.buffer_.size)) return *this;
    if (other.buffer_.size) MemCopy(buffer_.data, other.buffer_.data, other.buffer_.size);
    // The copied buffer starts with the params text; cut it at the buffer's end should it hold no NUL.
    Parse(ReadText(0).Text());
    return *this;
}

// The five lists are emptied together because one index must mean the same parameter in all of
// them.
void FilterParams::Clear() {
    CriticalSectionLocker hold(lock_);
    types_.count = 0;
    names_.Clear();
    attrKeys_.DeleteAll();
    attrValues_.DeleteAll();
    states_.count = 0;
}

void FilterParams::AddParam(int type, const char* name) {
    u32 n = names_.Count();
    // Both arrays get their room before any list changes, so a failed allocation adds nothing and
    // the lists stay equally long.
    if (!types_.SetListSize(n + 1) || !states_.SetListSize(n + 1)) return;
    names_.Add(name);
    types_.data[types_.count++] = u32(type);
    states_.data[states_.count++] = PARAM_STATE_NORMAL;
    // Each parameter gets its own key and value lists even if no attribute follows, so
    // FindAttribute can dereference them for any index in range.
    attrKeys_.Append(new Strings);
    attrValues_.Append(new Strings);
}

// Splits the text at semicolons and treats each statement as a declaration or an attribute. "int
// Amount; min=-100; def=20" gives parameter 0 named Amount, then the pairs min/-100 and def/20 in
// its lists. Values already in the buffer are not moved to fit, so new declarations need a
// matching buffer before typed reads make sense.
void FilterParams::Parse(const char* paramsText) {
    CriticalSectionLocker hold(lock_);
    Clear();
    paramsText_ = paramsText;
    String rest = Trimmed(paramsText_);
    while (!rest.IsEmpty()) {
        i32 semi = rest.FindChar(';');
        // The last statement needs no semicolon: without one, the whole rest is taken and the loop
        // then ends.
        String statement = Trimmed(semi < 0 ? rest : rest.Left(semi));
        rest = semi < 0 ? String() : Trimmed(rest.DropLeft(semi + 1));

        i32 sep = -1;
        // Whichever comes first, a space or '=', decides the kind of statement. A later '=' is
        // part of the value, so "def=a=b" stores "a=b" under def.
        for (i32 k = 0; statement.Text()[k]; k++)
            if (statement.Text()[k] == ' ' || statement.Text()[k] == '=') {
                sep = k;
                break;
            }
        if (sep < 0) continue; // a single word declares nothing
        String keyword = statement.Left(sep).Lower();
        String value = statement.DropLeft(sep + 1).TrimLeft(kBlanks);
        if (statement.Text()[sep] == '=') {
            u32 n = names_.Count();
            // An attribute belongs to the declaration before it; without one it has nowhere to go.
            if (n == 0) continue;
            // Key and value go in as a pair, since GetAttribute uses the position found in the
            // keys to index the values.
            attrKeys_[n - 1]->Add(keyword.Text());
            attrValues_[n - 1]->Add(value.Text());
        } else {
            AddParam(FindParamType(keyword.Text()), value.Text());
        }
    }
}

// Relies on SetSize keeping the existing bytes when it grows the buffer. The data must not point
// into the buffer itself, which may move.
void FilterParams::AppendBytes(const void* data, size_t size) {
    size_t at = buffer_.size;
    if (!buffer_.SetSize(at + size)) return;
    if (size) MemCopy(buffer_.data + at, data, size);
}

// Parses first, because the loop below needs the types and the "def" attributes, then writes the
// buffer from scratch: params text, NUL, and one value per parameter in index order.
void FilterParams::SetDescription(const char* paramsText) {
    CriticalSectionLocker hold(lock_);
    Parse(paramsText);
    buffer_.SetSize(0);
    // The extra byte stores the NUL, which OpenValue searches for to find where the values start.
    AppendBytes(paramsText_.Text(), paramsText_.Length() + 1);
    for (u32 i = 0; i < names_.Count(); i++) {
        int type = TypeOf(int(i));
        // The bytes appended for each type must add up to what ValueSizeAt returns for it; a
        // mismatch would shift every value that follows.
        switch (type) {
        case PARAM_INT:
        case PARAM_PCT:
        case PARAM_BOOL:
        case PARAM_ANGLE:
        case PARAM_OPT:
        case PARAM_COLOR: {
            i32 v = GetAttributeInt(int(i), "def", 0);
            AppendBytes(&v, 4);
            break;
        }
        case PARAM_SEED: {
            // A seed ignores any "def" and starts from a fresh random number, so two sets made
            // from the same text can hash differently.
            i32 v = i32(GlobalRandomNext());
            AppendBytes(&v, 4);
            break;
        }
        case PARAM_DOUBLE: {
            double v = GetAttributeDouble(int(i), "def", 0.0);
            AppendBytes(&v, 8);
            break;
        }
        case PARAM_POS: {
            // Positions are in 1/65536 of the image size, so the fallback 32768 is the centre.
            IntPoint p = GetAttributePos(int(i), "def", 32768, 32768);
            AppendBytes(&p.x, 4);
            AppendBytes(&p.y, 4);
            break;
        }
        case PARAM_FONT: {
            // A font record is a version number of 1, the face with its NUL, then size, colour, x
            // and y. Only the colour can come from an attribute here; the rest are FontValue's own
            // initial values.
            i32 head[1] = {1};
            FontValue f;
            f.colour = GetAttributeInt(int(i), "color", 0xFFFFFF);
            AppendBytes(head, 4);
            AppendBytes(f.face.Text(), f.face.Length() + 1);
            i32 tail[4] = {f.size, f.colour, f.x, f.y};
            AppendBytes(tail, 16);
            break;
        }
        case PARAM_TEXT: {
            String t = GetAttribute(int(i), "def", "Text");
            AppendBytes(t.Text(), t.Length() + 1);
            break;
        }
        case PARAM_ASPECTRATIO: {
            AspectRatioValue a = GetDefaultAspectRatio(int(i));
            AppendBytes(&a.ratio, 8);
            AppendBytes(&a.orientation, 4);
            break;
        }
        case PARAM_HISTOGRAM: {
            // The leading 1 is the number GetHistogram insists on before it reads the three levels
            // after it.
            i32 h[4] = {1, 0, 128, 255};
            AppendBytes(h, 16);
            break;
        }
        // Other types, such as gui labels, take no bytes, in step with the 0 from ValueSizeAt.
        default:
            break;
        }
    }
}

// The params text is hashed along with the values, so equal values under different declarations
// are different input to the hash.
u32 FilterParams::GetHash() {
    CriticalSectionLocker hold(lock_);
    return HashBytes(buffer_.data, buffer_.size);
}

// The block has to start with a NUL-terminated text followed by values in the order and types
// declared here, because OpenValue walks it with the current declarations. The text inside the
// block is not parsed.
void FilterParams::SetValueData(const void* data, u32 size) {
    CriticalSectionLocker hold(lock_);
    if (!buffer_.SetSize(size)) return;
    if (size) MemCopy(buffer_.data, data, size);
}

void FilterParams::CommitValue(KelFile* stream) {
    if (!stream) return;
    {
        CriticalSectionLocker hold(lock_);
        i64 size = stream->GetSize();
        // A negative size or one that does not fit the 32-bit read count leaves the old values in
        // place.
        if (size >= 0 && size <= i64(UINT32_MAX) && buffer_.SetSize(size_t(size))) {
            stream->Seek(0, 0);
            u32 got = size ? stream->Read(buffer_.data, u32(size)) : 0;
            // A short read trims the buffer to the bytes that arrived, so OpenValue reports the
            // values beyond them as invalid.
            buffer_.SetSize(got);
        }
    }
    // Closing happens after the lock is released and also when nothing was read, so the caller's
    // stream is finished with either way.
    stream->Close();
}

void FilterParams::GetValueData(ByteBuffer& out) {
    CriticalSectionLocker hold(lock_);
    if (!out.SetSize(buffer_.size)) return;
    if (buffer_.size) MemCopy(out.data, buffer_.data, buffer_.size);
}

String FilterParams::GetParamsText() {
    CriticalSectionLocker hold(lock_);
    return paramsText_;
}

int FilterParams::GetCount() {
    CriticalSectionLocker hold(lock_);
    return int(names_.Count());
}

String FilterParams::GetName(int i) {
    CriticalSectionLocker hold(lock_);
    return InRange(i) ? names_[u32(i)] : String();
}

int FilterParams::GetType(int i) {
    CriticalSectionLocker hold(lock_);
    return TypeOf(i);
}

int FilterParams::FindParam(const char* name) {
    CriticalSectionLocker hold(lock_);
    return names_.Find(name, 0, false);
}

int FilterParams::FindNamed(const char* name) {
    const int i = FindParam(name);
    // Relaxed order is enough, as the counter stands alone and no other data is published through
    // it.
    if (i < 0) unknownNames_.fetch_add(1, std::memory_order_relaxed);
    return i;
}

// ---- the value buffer ----

i32 FilterParams::ReadI32(size_t offset) const {
    i32 v = 0;
    // Values follow texts of any length, so their offsets need not be aligned; memcpy reads them
    // without an aligned access. A read that would pass the end gives 0.
    if (offset + 4 <= buffer_.size) std::memcpy(&v, buffer_.data + offset, 4);
    return v;
}

double FilterParams::ReadF64(size_t offset) const {
    double v = 0.0;
    if (offset + 8 <= buffer_.size) std::memcpy(&v, buffer_.data + offset, 8);
    return v;
}

String FilterParams::ReadText(size_t offset) const {
    if (offset >= buffer_.size) return String();
    const char* s = reinterpret_cast<const char*>(buffer_.data + offset);
    // The search is bounded by the bytes left, so a text without a NUL is cut at the buffer's end
    // instead of being read past it.
    const void* nul = std::memchr(s, 0, buffer_.size - offset);
    size_t n = nul ? size_t(static_cast<const char*>(nul) - s) : buffer_.size - offset;
    return String(s, u32(n));
}

// Fixed sizes are returned without looking at the buffer, and OpenValue checks that they fit. Only
// texts and fonts have to be measured, and those give SIZE_MAX when their NUL is missing.
size_t FilterParams::ValueSizeAt(int type, size_t offset) const {
    auto textSize = [&](size_t at) -> size_t {
        if (at >= buffer_.size) return SIZE_MAX;
        const void* nul = std::memchr(buffer_.data + at, 0, buffer_.size - at);
        return nul ? size_t(static_cast<const u8*>(nul) - (buffer_.data + at)) + 1 : SIZE_MAX;
    };
    switch (type) {
    case PARAM_INT:
    case PARAM_PCT:
    case PARAM_BOOL:
    case PARAM_SEED:
    case PARAM_ANGLE:
    case PARAM_OPT:
    case PARAM_COLOR:
        return 4;
    case PARAM_DOUBLE:
    case PARAM_POS:
        return 8;
    case PARAM_FONT: {
        // The face starts after the 4-byte version and is counted with its NUL: "Arial" makes 6
        // bytes, so the record is 4 + 6 + 16 = 26.
        size_t face = textSize(offset + 4);
        return face == SIZE_MAX ? SIZE_MAX : 4 + face + 16;
    }
    case PARAM_TEXT:
        return textSize(offset);
    case PARAM_ASPECTRATIO:
        return 12;
    case PARAM_HISTOGRAM:
        return 16;
    default:
        return 0;
    }
}

// Finds a value by skipping the params text and adding up the sizes of the values before it. For
// "int A;int B;" the NUL is at 12, so A lies at 13 and B at 17. A span holds only until the buffer
// next changes.
FilterParams::ValueSpan FilterParams::OpenValue(int i) const {
    ValueSpan span;
    if (!InRange(i) || !buffer_.data) return span;
    const void* nul = std::memchr(buffer_.data, 0, buffer_.size);
    if (!nul) return span;
    size_t offset = size_t(static_cast<const u8*>(nul) - buffer_.data) + 1;
    for (int j = 0;; j++) {
        size_t size = ValueSizeAt(TypeOf(j), offset);
        // SIZE_MAX is tested first, since adding it to the offset would wrap round and could pass
        // the size check.
        if (size == SIZE_MAX || offset + size > buffer_.size) return span;
        if (j == i) {
            span.offset = offset;
            span.size = size;
            span.valid = true;
            return span;
        }
        offset += size;
    }
}

// Overwrites one value and moves the tail when sizes differ. In a 40-byte buffer, replacing 3
// bytes at 20 with 5 moves the 17-byte tail from 23 to 25 and gives 42 bytes. An invalid span is
// ignored, so setters can pass OpenValue's result without checking it.
void FilterParams::ReplaceValue(const ValueSpan& span, const void* data, size_t size) {
    if (!span.valid) return;
    size_t oldSize = buffer_.size;
    size_t tailAt = span.offset + span.size;
    size_t tail = oldSize - tailAt;
    size_t newSize = oldSize - span.size + size;
    // When growing, the buffer must be enlarged before the tail moves up; when shrinking, the tail
    // must move down before the end is cut off. memmove is needed because the two ranges can
    // overlap.
    if (size > span.size) {
        if (!buffer_.SetSize(newSize)) return;
        std::memmove(buffer_.data + span.offset + size, buffer_.data + tailAt, tail);
    } else if (size < span.size) {
        std::memmove(buffer_.data + span.offset + size, buffer_.data + tailAt, tail);
        buffer_.SetSize(newSize);
    }
    if (size) MemCopy(buffer_.data + span.offset, data, size);
}

void FilterParams::WriteI32(int i, i32 v) {
    ReplaceValue(OpenValue(i), &v, 4);
}

// ---- attributes ----

int FilterParams::FindAttribute(int i, const char* key) {
    CriticalSectionLocker hold(lock_);
    if (!InRange(i)) return -1;
    return attrKeys_[u32(i)]->Find(key, 0, false);
}

// The typed attribute reads pass a null default, so that an absent key and an empty value both
// reach them as empty text.
String FilterParams::GetAttribute(int i, const char* key, const char* def) {
    CriticalSectionLocker hold(lock_);
    int k = FindAttribute(i, key);
    if (k < 0) return String(def);
    return (*attrValues_[u32(i)])[u32(k)];
}

i32 FilterParams::GetAttributeInt(int i, const char* key, i32 def) {
    CriticalSectionLocker hold(lock_);
    String v = GetAttribute(i, key, nullptr);
    return v.IsEmpty() ? def : ParseIntValue(v.Text());
}

double FilterParams::GetAttributeDouble(int i, const char* key, double def) {
    CriticalSectionLocker hold(lock_);
    String v = GetAttribute(i, key, nullptr);
    return v.IsEmpty() ? def : ParseDouble(v.Text());
}

IntPoint FilterParams::GetAttributePos(int i, const char* key, i32 defX, i32 defY) {
    CriticalSectionLocker hold(lock_);
    String v = GetAttribute(i, key, nullptr);
    return v.IsEmpty() ? IntPoint(defX, defY) : ParsePos(v.Text());
}

// Without a "max" attribute an angle ends at 360 and other types at 100.
i32 FilterParams::GetMax(int i) {
    CriticalSectionLocker hold(lock_);
    return GetAttributeInt(i, "max", TypeOf(i) == PARAM_ANGLE ? 360 : 100);
}

void FilterParams::GetItems(int i, Strings& out) {
    CriticalSectionLocker hold(lock_);
    out.Split(GetAttribute(i, "items", nullptr).Text(), "|");
}

// With items "Red|red", the text "red" finds 1 by the exact pass, where ignoring case from the
// start would stop at 0.
int FilterParams::FindItem(int i, const char* text) {
    CriticalSectionLocker hold(lock_);
    Strings items;
    GetItems(i, items);
    int k = items.Find(text, 0, true);
    return k >= 0 ? k : items.Find(text, 0, false);
}

AspectRatioValue FilterParams::GetDefaultAspectRatio(int i) {
    CriticalSectionLocker hold(lock_);
    return AspectRatioValue::FromText(GetAttribute(i, "def", "1.0|A").Text());
}

// ---- typed reads ----

i32 FilterParams::GetInt(int i, int scale) {
    CriticalSectionLocker hold(lock_);
    int type = TypeOf(i);
    ValueSpan span = OpenValue(i);
    i32 v = span.valid && IsIntLikeParamType(type) ? ReadI32(span.offset) : 0;
    switch (type) {
    case PARAM_INT:
    case PARAM_OPT: {
        // With min=-100, max=100 and scale 255, a stored 20 reads (20 + 100) * 255 / 200 = 153.
        // Options are clamped but not scaled.
        i32 lo = GetAttributeInt(i, "min", 0);
        i32 hi = GetMax(i);
        v = v < lo ? lo : (v < hi ? v : hi);
        // Wide arithmetic: a large range times a large scale does not fit 32 bits.
        if (type == PARAM_INT && scale != 0 && lo < hi) v = i32((i64(v) - lo) * scale / (i64(hi) - lo));
        return v;
    }
    case PARAM_PCT:
        v = v < 0 ? 0 : (v < 100 ? v : 100);
        // Integer division cuts the fraction off: 50 percent of a scale of 255 gives 127.
        return scale != 0 ? i32(i64(scale) * v / 100) : v;
    case PARAM_BOOL:
        return v != 0 ? 1 : 0;
    case PARAM_SEED:
    case PARAM_COLOR:
        return v;
    case PARAM_ANGLE:
        // The remainder of a negative number is negative or zero in C++, so a turn is added and
        // reduced again: -30 reads as 330, and 360 as 0.
        return (v % 360 + 360) % 360;
    case PARAM_DOUBLE:
        // The scale is not applied to a double parameter here; GetDouble clamps it and the
        // fraction is dropped.
        return TruncToInt(GetDouble(i, 0.0));
    default:
        return 0;
    }
}

// Int-like types take their clamped value from GetInt with scale 0, so scaling is done once,
// below, in floating point. Bool, seed, option and colour values return directly and ignore the
// scale.
double FilterParams::GetDouble(int i, double scale) {
    CriticalSectionLocker hold(lock_);
    int type = TypeOf(i);
    double v, lo, hi;
    switch (type) {
    case PARAM_BOOL:
    case PARAM_SEED:
    case PARAM_OPT:
    case PARAM_COLOR:
        return double(GetInt(i, 0));
    case PARAM_INT:
        v = GetInt(i, 0);
        lo = GetAttributeInt(i, "min", 0);
        hi = GetMax(i);
        break;
    case PARAM_PCT:
        v = GetInt(i, 0);
        lo = 0;
        hi = 100;
        break;
    case PARAM_ANGLE:
        v = GetInt(i, 0);
        lo = 0;
        hi = 360;
        break;
    case PARAM_DOUBLE: {
        ValueSpan span = OpenValue(i);
        v = span.valid ? ReadF64(span.offset) : 0.0;
        lo = GetAttributeDouble(i, "min", 0.0);
        hi = GetAttributeDouble(i, "max", 1.0);
        break;
    }
    default:
        return 0.0;
    }
    // A NaN would pass both comparisons and reach every user of the value.
    if (std::isnan(v) || v < lo)
        v = lo;
    else if (v > hi)
        v = hi;
    // A scale of practically zero means "unscaled". Requiring hi > lo avoids dividing by an empty
    // range. With min 0, max 4 and scale 100, a value of 1 gives 25.
    if (std::fabs(scale) > 1e-8 && hi > lo) return scale * (v - lo) / (hi - lo);
    return v;
}

// A stored x of 32768 in an image 640 wide gives 640 * 32768 / 65536 = 320. A parameter of another
// type answers with its "def" attribute, unscaled.
IntPoint FilterParams::GetPos(int i, int width, int height) {
    CriticalSectionLocker hold(lock_);
    if (!InRange(i)) return IntPoint(0, 0);
    if (TypeOf(i) != PARAM_POS) return GetAttributePos(i, "def", 32768, 32768);
    ValueSpan span = OpenValue(i);
    if (!span.valid) return IntPoint(0, 0);
    i32 x = ReadI32(span.offset), y = ReadI32(span.offset + 4);
    // 64-bit products: a wide image times a position near its right edge overflows 32 bits.
    if (width != 0) x = i32((i64(width) * x) >> 16);
    if (height != 0) y = i32((i64(height) * y) >> 16);
    return IntPoint(x, y);
}

// On a wrong type or a missing value, out keeps what the caller put in it.
void FilterParams::GetFont(int i, FontValue& out) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_FONT) return;
    ValueSpan span = OpenValue(i);
    if (!span.valid) return;
    out.face = ReadText(span.offset + 4);
    // The fixed fields start after the version, the face and its NUL, so their place depends on
    // the face length just read.
    size_t at = span.offset + 4 + out.face.Length() + 1;
    out.size = ReadI32(at);
    out.colour = ReadI32(at + 4);
    out.x = ReadI32(at + 8);
    out.y = ReadI32(at + 12);
}

AspectRatioValue FilterParams::GetAspectRatio(int i) {
    CriticalSectionLocker hold(lock_);
    AspectRatioValue v;
    if (TypeOf(i) != PARAM_ASPECTRATIO) return v;
    ValueSpan span = OpenValue(i);
    if (!span.valid) return v;
    v.ratio = ReadF64(span.offset);
    v.orientation = ReadI32(span.offset + 8);
    return v;
}

// The caller must fill out beforehand, since it stays untouched on a wrong type, a missing value
// or a leading number other than 1.
void FilterParams::GetHistogram(int i, i32 out[3]) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_HISTOGRAM) return;
    ValueSpan span = OpenValue(i);
    if (!span.valid || ReadI32(span.offset) != 1) return;
    for (int k = 0; k < 3; k++) out[k] = ReadI32(span.offset + 4 + 4 * size_t(k));
}

String FilterParams::GetText(int i) {
    CriticalSectionLocker hold(lock_);
    if (!InRange(i)) return String();
    if (TypeOf(i) != PARAM_TEXT) return GetAttribute(i, "def", "Text");
    ValueSpan span = OpenValue(i);
    return span.valid ? ReadText(span.offset) : String();
}

// ---- setters ----

void FilterParams::SetInt(int i, i32 v) {
    CriticalSectionLocker hold(lock_);
    int type = TypeOf(i);
    // The number is stored as given; GetInt applies the range later, when it is read.
    if (IsIntLikeParamType(type))
        WriteI32(i, v);
    else if (type == PARAM_DOUBLE)
        SetDouble(i, double(v));
}

void FilterParams::SetDouble(int i, double v) {
    CriticalSectionLocker hold(lock_);
    int type = TypeOf(i);
    if (type == PARAM_DOUBLE)
        ReplaceValue(OpenValue(i), &v, 8);
    else if (IsIntLikeParamType(type))
        SetInt(i, TruncToInt(v));
}

void FilterParams::SetPos(int i, i32 x, i32 y) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_POS) return;
    i32 v[2] = {x, y};
    ReplaceValue(OpenValue(i), v, 8);
}

void FilterParams::SetFont(int i, const FontValue& f) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_FONT) return;
    // The record is assembled apart, so the buffer is resized once and never holds half a font.
    ByteBuffer record;
    size_t faceBytes = size_t(f.face.Length()) + 1;
    if (!record.SetSize(4 + faceBytes + 16)) return;
    i32 version = 1;
    i32 tail[4] = {f.size, f.colour, f.x, f.y};
    std::memcpy(record.data, &version, 4);
    std::memcpy(record.data + 4, f.face.Text(), faceBytes);
    std::memcpy(record.data + 4 + faceBytes, tail, 16);
    ReplaceValue(OpenValue(i), record.data, record.size);
}

void FilterParams::SetText(int i, const char* text) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_TEXT) return;
    // Copied first: text may point into this set's own buffer, which the replacement moves.
    String copy(text);
    ReplaceValue(OpenValue(i), copy.Text(), size_t(copy.Length()) + 1);
}

void FilterParams::SetAspectRatio(int i, const AspectRatioValue& a) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_ASPECTRATIO) return;
    // Packed by hand into 12 bytes, because a struct of a double and an int is commonly padded to
    // 16.
    u8 record[12];
    std::memcpy(record, &a.ratio, 8);
    std::memcpy(record + 8, &a.orientation, 4);
    ReplaceValue(OpenValue(i), record, 12);
}

void FilterParams::SetHistogram(int i, const i32 v[3]) {
    CriticalSectionLocker hold(lock_);
    if (TypeOf(i) != PARAM_HISTOGRAM) return;
    i32 record[4] = {1, v[0], v[1], v[2]};
    ReplaceValue(OpenValue(i), record, 16);
}

// A text that is no item stores -1, which GetInt raises to the option's minimum, 0 unless "min"
// says otherwise.
void FilterParams::SetOptionByText(int i, const char* text) {
    CriticalSectionLocker hold(lock_);
    SetInt(i, FindItem(i, text));
}

// ---- by name ----

i32 FilterParams::GetIntByName(const char* name, int scale) {
    // The lock spans lookup and read, so the index cannot go stale if another thread parses new
    // declarations in between.
    CriticalSectionLocker hold(lock_);
    int i = FindNamed(name);
    return i < 0 ? 0 : GetInt(i, scale);
}

double FilterParams::GetDoubleByName(const char* name, double scale) {
    CriticalSectionLocker hold(lock_);
    int i = FindNamed(name);
    return i < 0 ? 0.0 : GetDouble(i, scale);
}

void FilterParams::SetInt(const char* name, i32 v) {
    CriticalSectionLocker hold(lock_);
    // An unknown name passes on index -1, whose type is PARAM_UNKNOWN, so nothing is written but
    // the miss is counted.
    SetInt(FindNamed(name), v);
}

void FilterParams::SetDouble(const char* name, double v) {
    CriticalSectionLocker hold(lock_);
    SetDouble(FindNamed(name), v);
}

void FilterParams::SetBool(const char* name, bool v) {
    // No lock is taken here because the named SetInt does the whole job under its own.
    SetInt(name, v ? 1 : 0);
}

void FilterParams::SetOption(const char* name, const char* itemText) {
    CriticalSectionLocker hold(lock_);
    SetOptionByText(FindNamed(name), itemText);
}

void FilterParams::SetValueByName(const char* name, const char* text) {
    CriticalSectionLocker hold(lock_);
    SetFromText(FindNamed(name), text);
}

AspectRatioValue FilterParams::GetAspectRatioByName(const char* name) {
    CriticalSectionLocker hold(lock_);
    return GetAspectRatio(FindNamed(name));
}
