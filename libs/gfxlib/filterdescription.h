// FilterDescription: the record parsed from a filter's compiled-in description text. The text is a
// row of entries, each the byte 0x01, a key, and optionally the byte 0x02 and a value: the filter's
// id, its record name, its parameter declarations, its inputs and a few flags.
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

// One entry of a compiled-in record, for writing records as a row of these:
//   FILTER_RECORD_ENTRY("id", "0x9000") FILTER_RECORD_ENTRY("name", "Original")
// Each control byte stands in a literal of its own: inside one literal with a value that starts with
// a hex digit ("\x020x9000") the escape would swallow the digits.
#define FILTER_RECORD_ENTRY(key, value) "\x01" key "\x02" value

// The names of the blend modes in mode order, as the "%BLENDMODES" expansion lists them.
constexpr int kBlendModeNameCount = 17;
extern const char* const BlendModeListNames[kBlendModeNameCount];

enum : u32 {
    FILTER_FLAG_ANIMATED = 1,
    FILTER_FLAG_MASKING = 2,
    FILTER_FLAG_COLORS_ONLY = 4,
};

// "Input " or "Output " followed by n + 1.
String FormatInputName(int n);
String FormatOutputName(int n);

class FilterDescription {
public:
    i32 id = 0;
    String name;
    // The parameter declarations, with "%TEXTURES" and "%BLENDMODES" expanded.
    String params;
    // In input-index order; their count is the filter's number of inputs.
    Strings inputNames;
    Strings outputNames;
    // Entries of the built-in texture store that the filter uses.
    Strings resourceImages;
    i32 precopyInput = -1;
    // Bit i set: input i is marked unique.
    u32 uniqueInputMask = 0;
    u32 flags = 0;

    FilterDescription() { Parse(nullptr); }
    explicit FilterDescription(const char* text) { Parse(text); }

    // Never fails: what cannot be read is skipped, and a null or empty text leaves the defaults (one
    // input, one output).
    void Parse(const char* text);
    void Clear();

private:
    // Applies one entry; value is null for a key without value.
    void ApplyEntry(const String& key, const String* value, bool& inputsGiven);
    // Sets the mask bit of the input at the position of name, when it is there.
    void MarkUnique(const char* name);
};
