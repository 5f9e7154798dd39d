// FilterParams: a filter's set of named, typed parameters, declared by a parameter-language text
// ("int Amount; min=-100; max=100; def=20;"), with one value per parameter, typed reads that clamp
// and scale, text forms for presets and the RPC layer, and per-parameter states. The set is shared
// by the GUI thread and the filter worker thread: every operation runs under its recursive lock.
//
// The values live in one byte buffer: the params text with its NUL, then each parameter's value in
// index order and host byte order, so that a hash of the buffer changes with any value.
#pragma once

#include "gfxlib/filterparamtext.h"
#include "gfxlib/paramtypes.h"
#include "image/bytebuffer.h"
#include "image/critsect.h"
#include "image/kelfile.h"
#include "image/kelstring.h"
#include "image/ptrlist.h"
#include "image/rect.h"
#include "image/types.h"

#include <atomic>

enum : u32 {
    PARAM_STATE_NORMAL = 0,
    PARAM_STATE_DISABLED = 1,
    PARAM_STATE_HIDDEN = 2,
};

class FilterParams {
public:
    FilterParams() = default;
    explicit FilterParams(const char* paramsText) { SetDescription(paramsText); }
    FilterParams(const FilterParams& other) { *this = other; }
    virtual ~FilterParams() = default;
    // Takes both locks and leaves this set declaring and holding exactly what other does.
    FilterParams& operator=(const FilterParams& other);

    // Declares the parameters and gives every one its default value and state 0.
    void SetDescription(const char* paramsText);
    // Replaces the declarations only; the value buffer is not touched.
    void Parse(const char* paramsText);
    // No parameters; the value buffer is kept.
    void Clear();

    u32 GetHash();
    // The buffer becomes a copy of the block (the declarations stay as they are).
    void SetValueData(const void* data, u32 size);
    // SetValueData with the stream's whole contents; the stream is closed.
    void CommitValue(KelFile* stream);
    // A copy of the value buffer.
    void GetValueData(ByteBuffer& out);
    String GetParamsText();

    int GetCount();
    String GetName(int i);
    // A ParamType code; PARAM_UNKNOWN also for an index out of range.
    int GetType(int i);
    int FindParam(const char* name);

    // Attributes (key=value statements after a declaration); keys compare without regard to case.
    int FindAttribute(int i, const char* key);
    String GetAttribute(int i, const char* key, const char* def);
    // An absent or empty attribute gives the default.
    i32 GetAttributeInt(int i, const char* key, i32 def);
    double GetAttributeDouble(int i, const char* key, double def);
    IntPoint GetAttributePos(int i, const char* key, i32 defX, i32 defY);
    i32 GetMax(int i);
    void GetItems(int i, Strings& out);
    // Exact match first, then without regard to case; -1 when absent.
    int FindItem(int i, const char* text);
    AspectRatioValue GetDefaultAspectRatio(int i);

    // Typed reads: clamped to the parameter's range and, with a scale, mapped onto 0 .. scale.
    i32 GetInt(int i, int scale);
    double GetDouble(int i, double scale);
    // A position in pixels of an image of that size (stored in 1/65536 of it); a dimension of 0 leaves
    // that coordinate as stored.
    IntPoint GetPos(int i, int width, int height);
    void GetFont(int i, FontValue& out);
    AspectRatioValue GetAspectRatio(int i);
    void GetHistogram(int i, i32 out[3]);
    String GetText(int i);

    // SetInt stores unchanged (no clamping) into int-like parameters and converts for a double one;
    // SetDouble likewise. Every other setter acts only on a parameter of its own type.
    void SetInt(int i, i32 v);
    void SetDouble(int i, double v);
    void SetPos(int i, i32 x, i32 y);
    void SetFont(int i, const FontValue& v);
    void SetText(int i, const char* text);
    void SetAspectRatio(int i, const AspectRatioValue& v);
    void SetHistogram(int i, const i32 v[3]);
    // Stores the position of the item text, -1 when it is not an item.
    void SetOptionByText(int i, const char* text);

    String GetValueText(int i);
    void SetFromText(int i, const char* text);

    // By name, compared without regard to case; an unknown name reads 0 and sets nothing.
    i32 GetIntByName(const char* name, int scale);
    double GetDoubleByName(const char* name, double scale);
    void SetInt(const char* name, i32 v);
    void SetDouble(const char* name, double v);
    void SetBool(const char* name, bool v);
    void SetOption(const char* name, const char* itemText);
    void SetValueByName(const char* name, const char* text);
    AspectRatioValue GetAspectRatioByName(const char* name);
    void SetStateByName(const char* name, u32 state);
    // How many of the by-name reads and writes above, since this set was made, named no declared
    // parameter: a filter reading a name its record does not declare shows here.
    u32 GetUnknownNameCount() const { return unknownNames_.load(std::memory_order_relaxed); }

    u32 GetState(int i);
    void SetState(int i, u32 state);
    // "name|state|name|state...", names not escaped.
    String GetStatesText();
    // Applies the (name, state) pairs of such a text; true when any state changed.
    bool SetStates(const char* text);

    // name=value lines joined by "\n", gui labels left out; with names ('|'-separated, any case) only
    // those parameters.
    String ToText(const char* names = nullptr);
    // Reads such lines; a line ends at a newline, a carriage return or the end of the text.
    void LoadText(const char* text, const char* names = nullptr);
    // Copies the parameters both sets declare under one name and type; options by item text, so
    // they survive different item orders. Returns the number copied.
    int CopyFrom(FilterParams& other, const char* names = nullptr);

private:
    // Both locks of a copy, taken in address order so that two threads copying in opposite
    // directions cannot each hold one and wait for the other.
    class BothLocked {
    public:
        BothLocked(CriticalSection& a, CriticalSection& b)
            : first_(&a < &b ? a : b), second_(&a < &b ? b : a) {
            first_.Enter();
            second_.Enter();
        }
        ~BothLocked() {
            second_.Leave();
            first_.Leave();
        }
        BothLocked(const BothLocked&) = delete;
        BothLocked& operator=(const BothLocked&) = delete;

    private:
        CriticalSection& first_;
        CriticalSection& second_;
    };

    // The byte range of one value in the buffer.
    struct ValueSpan {
        size_t offset = 0;
        size_t size = 0;
        bool valid = false;
    };

    mutable CriticalSection lock_;
    ByteBuffer buffer_;
    String paramsText_;
    DynArray<u32> types_;
    Strings names_;
    DynList<Strings> attrKeys_;
    DynList<Strings> attrValues_;
    DynArray<u32> states_;
    // Not copied with the set: it counts this object's lookups.
    std::atomic<u32> unknownNames_{0};

    bool InRange(int i) const { return i >= 0 && u32(i) < names_.Count(); }
    int TypeOf(int i) const { return InRange(i) ? int(types_.data[i]) : PARAM_UNKNOWN; }
    // FindParam for the by-name reads and writes, counting the names not found.
    int FindNamed(const char* name);
    void AddParam(int type, const char* name);

    // The span of value i, or an invalid one when the buffer is too short for the values up to it.
    ValueSpan OpenValue(int i) const;
    // The size of the value of type at offset, or SIZE_MAX when it runs past the buffer.
    size_t ValueSizeAt(int type, size_t offset) const;
    i32 ReadI32(size_t offset) const;
    double ReadF64(size_t offset) const;
    // The NUL-terminated text at offset, cut at the end of the buffer.
    String ReadText(size_t offset) const;
    // Replaces the span's bytes with the block, keeping the values after it in order.
    void ReplaceValue(const ValueSpan& span, const void* data, size_t size);
    void WriteI32(int i, i32 v);
    void AppendBytes(const void* data, size_t size);
};

// True when names is null, or when name is one of its '|'-separated pieces (any case).
bool NameListed(const char* names, const char* name);
