/*
 * Turns a filter's record text into the fields of a FilterDescription. Parse resets the record,
 * cuts the text into entries and each entry into a key and an optional value, and passes them to
 * ApplyEntry, which writes the fields. Entries take effect in text order, and those that refer to
 * an input look it up among the names gathered so far, so the entry that names the inputs has to
 * come before them.
 */
#include "gfxlib/filterdescription.h"

#include "gfxlib/filterparamtext.h"
#include "gfxlib/texturenames.h"

const char* const BlendModeListNames[kBlendModeNameCount] = {
    "Normal",  "Darken",     "Lighten",      "Add",        "Subtract",    "Multiply",
    "Screen",  "Exclusion",  "Difference",   "Negative",   "Color Dodge", "Color Burn",
    "Overlay", "Soft Light", "Medium Light", "Hard Light", "Gamma",
};

namespace {

const char* const kBlanks = " \t";

String BlendModeList() {
    String list;
    for (int i = 0; i < kBlendModeNameCount; i++) {
        if (i) list.Append('|');
        list.Append(BlendModeListNames[i]);
    }
    return list;
}

// Entries of a text split at a separator byte; the text before the first 0x01 is not an entry.
Strings SplitAt(const char* text, const char* separator) {
    Strings parts;
    parts.Split(text, separator);
    return parts;
}

String Trimmed(const String& s) {
    return s.TrimLeft(kBlanks).TrimRight(kBlanks);
}

} // namespace

String FormatInputName(int n) {
    return String("Input ") + (n + 1);
}

String FormatOutputName(int n) {
    return String("Output ") + (n + 1);
}

void FilterDescription::Clear() {
    id = 0;
    name = "";
    params = "";
    inputNames.Clear();
    outputNames.Clear();
    resourceImages.Clear();
    precopyInput = -1;
    uniqueInputMask = 0;
    flags = 0;
}

// The bit is the name's position in inputNames: a name at position 2 sets 4. A name not found
// leaves the mask as it was.
void FilterDescription::MarkUnique(const char* inputName) {
    i32 p = inputNames.Find(inputName);
    // A mask of 32 bits holds no more; the built-in descriptions stay far below.
    if (p >= 0 && p < 32) uniqueInputMask |= u32(1) << p;
}

void FilterDescription::ApplyEntry(const String& key, const String* value, bool& inputsGiven) {
    if (value) {
        const char* v = value->Text();
        if (key == "id") {
            id = ParseIntValue(v);
        } else if (key == "name") {
            name = v;
        } else if (key == "params") {
            params = value->Replace("%TEXTURES", GetTextureList(false).Text())
                         .Replace("%BLENDMODES", BlendModeList().Text());
        } else if (key == "input_num") {
            // A count of 2 adds "Input 1" and "Input 2". A count of 0 adds none but still sets
            // inputsGiven, which keeps Parse from adding its default input.
            i32 n = ParseIntValue(v);
            for (i32 i = 0; i < n; i++) inputNames.Add(FormatInputName(i).Text());
            inputsGiven = true;
        } else if (key == "input_names") {
            inputNames.Split(v, "|");
            inputsGiven = true;
        } else if (key == "precopy_nr") {
            // Numbers count from 0 and are resolved through the generated name, so 0 looks up
            // "Input 1".
            precopyInput = inputNames.Find(FormatInputName(ParseIntValue(v)).Text());
        } else if (key == "precopy_name") {
            precopyInput = inputNames.Find(v);
        } else if (key == "unique_nrs") {
            Strings nrs = SplitAt(v, "|");
            for (u32 i = 0; i < nrs.Count(); i++)
                MarkUnique(FormatInputName(ParseIntValue(nrs[i].Text())).Text());
        } else if (key == "unique_names") {
            Strings names = SplitAt(v, "|");
            for (u32 i = 0; i < names.Count(); i++) MarkUnique(names[i].Text());
        } else if (key == "useresimg") {
            resourceImages.Split(v, "|");
        }
        return;
    }
    // Only keys without a value get here; "animated" with a value has already returned above and
    // sets no flag.
    if (key == "allunique") {
        // Sets all 32 bits whatever the number of inputs, so this entry does not depend on the
        // input names being known.
        uniqueInputMask = u32(-1);
    } else if (key == "useres_textures") {
        for (int i = 0; i < kTextureCount; i++) resourceImages.Add(GetTexturePath(i).Text());
    } else if (key == "animated") {
        flags |= FILTER_FLAG_ANIMATED;
    } else if (key == "masking") {
        flags |= FILTER_FLAG_MASKING;
    } else if (key == "colors_only") {
        flags |= FILTER_FLAG_COLORS_ONLY;
    }
}

void FilterDescription::Parse(const char* text) {
    Clear();
    bool inputsGiven = false;
    if (text && *text) {
        Strings entries = SplitAt(text, "\x01");
        // Piece 0 is what stands before the first entry.
        for (u32 e = 1; e < entries.Count(); e++) {
            Strings raw = SplitAt(entries[e].Text(), "\x02");
            Strings parts;
            for (u32 i = 0; i < raw.Count(); i++) {
                String part = Trimmed(raw[i]);
                // Blank pieces are dropped before the count, so a key followed by an empty value
                // is treated as a key without one.
                if (!part.IsEmpty()) parts.Add(part.Text());
            }
            if (parts.Count() == 0 || parts.Count() > 2) continue;
            String key = parts[0].Lower();
            ApplyEntry(key, parts.Count() == 2 ? &parts[1] : nullptr, inputsGiven);
        }
    }
    // Added after the loop, so no entry in the text can refer to this default name.
    if (!inputsGiven) inputNames.Add(FormatInputName(0).Text());
    outputNames.Add(FormatOutputName(0).Text());
}
