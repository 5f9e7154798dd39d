// The text forms of a parameter set: one value as text, name=value lines, copies by name, states.
#include "gfxlib/filterparams.h"

u32 FilterParams::GetState(int i) {
    CriticalSectionLocker hold(lock_);
    return InRange(i) ? states_.data[i] : 0;
}

void FilterParams::SetState(int i, u32 state) {
    CriticalSectionLocker hold(lock_);
    if (InRange(i)) states_.data[i] = state;
}

void FilterParams::SetStateByName(const char* name, u32 state) {
    CriticalSectionLocker hold(lock_);
    SetState(FindNamed(name), state);
}

// Writes states as decimal numbers, in declaration order. Names are joined as they are, so one
// containing '|' would split into extra pieces when SetStates reads it.
String FilterParams::GetStatesText() {
    CriticalSectionLocker hold(lock_);
    Strings pieces;
    for (u32 i = 0; i < names_.Count(); i++) {
        pieces.Add(names_[i].Text());
        pieces.Add(String(i32(states_.data[i])).Text());
    }
    return pieces.Join("|", false);
}

bool FilterParams::SetStates(const char* text) {
    CriticalSectionLocker hold(lock_);
    Strings pieces;
    pieces.Split(text, "|");
    bool changed = false;
    // Takes pieces two at a time; a last name without a state is ignored.
    for (u32 k = 0; k + 1 < pieces.Count(); k += 2) {
        // Uses FindParam rather than FindNamed, so names this set lacks are skipped without
        // raising the unknown-name count.
        int i = FindParam(pieces[k].Text());
        if (i < 0) continue;
        u32 state = u32(ParseIntValue(pieces[k + 1].Text()));
        if (state != states_.data[i]) {
            states_.data[i] = state;
            changed = true;
        }
    }
    return changed;
}

// Numbers are read with scale 0, so the text holds the clamped value in the parameter's own units.
String FilterParams::GetValueText(int i) {
    CriticalSectionLocker hold(lock_);
    switch (TypeOf(i)) {
    case PARAM_INT:
    case PARAM_PCT:
    case PARAM_BOOL:
    case PARAM_SEED:
    case PARAM_ANGLE:
        return String(GetInt(i, 0));
    case PARAM_OPT: {
        Strings items;
        GetItems(i, items);
        // The unsigned cast turns a negative index into a huge one, so the single comparison below
        // rejects both ends.
        u32 k = u32(GetInt(i, 0));
        return k < items.Count() ? EscapeText(items[k].Text()) : String();
    }
    case PARAM_COLOR:
        return String("#") + String::FromHex64(u32(GetInt(i, 0)), true);
    case PARAM_DOUBLE:
        return String::FormatDouble(GetDouble(i, 0.0), ".0.7");
    case PARAM_POS:
        // Sizes of 0 leave the position in its stored 1/65536 units, which SetFromText puts back
        // unchanged.
        return PosToText(GetPos(i, 0, 0));
    case PARAM_FONT: {
        FontValue f;
        GetFont(i, f);
        return f.ToText();
    }
    case PARAM_TEXT:
        return EscapeText(GetText(i).Text());
    case PARAM_ASPECTRATIO:
        return EscapeText(GetAspectRatio(i).ToText().Text());
    case PARAM_HISTOGRAM: {
        ValueSpan span = OpenValue(i);
        if (!span.valid) return String();
        i32 v[4];
        // All four numbers go out, including the leading 1 that SetFromText checks when reading
        // the text back.
        for (int k = 0; k < 4; k++) v[k] = ReadI32(span.offset + 4 * size_t(k));
        return IntListToText(v, 4);
    }
    default:
        return String();
    }
}

// Reverses GetValueText by type, undoing the escapes for options and texts, and stores through the
// typed setters. Index -1 from a failed name lookup ends in the default case.
void FilterParams::SetFromText(int i, const char* text) {
    CriticalSectionLocker hold(lock_);
    switch (TypeOf(i)) {
    case PARAM_INT:
    case PARAM_PCT:
    case PARAM_BOOL:
    case PARAM_SEED:
    case PARAM_ANGLE:
    case PARAM_COLOR:
        SetInt(i, ParseIntValue(text));
        break;
    case PARAM_OPT:
        SetOptionByText(i, UnescapeText(text).Text());
        break;
    case PARAM_DOUBLE:
        SetDouble(i, ParseDouble(text));
        break;
    case PARAM_POS: {
        IntPoint p = ParsePos(text);
        SetPos(i, p.x, p.y);
        break;
    }
    case PARAM_FONT: {
        // A text that is no font leaves the stored font as it was.
        FontValue f;
        if (f.FromText(text)) SetFont(i, f);
        break;
    }
    case PARAM_TEXT:
        SetText(i, UnescapeText(text).Text());
        break;
    case PARAM_ASPECTRATIO:
        // Not unescaped: the ratio reading stops at the backslash, and the letter follows the '|'.
        SetAspectRatio(i, AspectRatioValue::FromText(text));
        break;
    case PARAM_HISTOGRAM: {
        DynArray<i32> v;
        // Needs exactly four numbers starting with 1; otherwise the stored histogram stays. The
        // setter is given the three after the 1, which it writes itself.
        if (ParseIntList(text, v) == 4 && v.data[0] == 1) SetHistogram(i, v.data + 1);
        break;
    }
    default:
        break;
    }
}

String FilterParams::ToText(const char* names) {
    CriticalSectionLocker hold(lock_);
    String out;
    bool first = true;
    for (u32 i = 0; i < names_.Count(); i++) {
        if (TypeOf(int(i)) == PARAM_GUI_LABEL || !NameListed(names, names_[i].Text())) continue;
        // The newline goes before every line but the first, so skipped parameters leave no blank
        // lines and the text has no trailing newline.
        if (!first) out.Append('\n');
        first = false;
        out.Append(EscapeText(names_[i].Text()).Text());
        out.Append('=');
        out.Append(GetValueText(int(i)).Text());
    }
    return out;
}

void FilterParams::LoadText(const char* text, const char* names) {
    if (!text) return;
    CriticalSectionLocker hold(lock_);
    const char* p = text;
    while (*p) {
        const char* end = p;
        while (*end && *end != '\n' && *end != '\r') end++;
        // The name ends at the first '='; a backslash before it makes the line set nothing.
        const char* eq = nullptr;
        for (const char* q = p; q < end; q++) {
            if (*q == '\\') break;
            if (*q == '=') {
                eq = q;
                break;
            }
        }
        if (eq) {
            // Only the first '=' separates, so "Title=a=b" sets Title to "a=b".
            String name(p, u32(eq - p));
            String value(eq + 1, u32(end - eq - 1));
            // Goes through the by-name setter, so a listed name that is not declared sets nothing
            // and adds to the unknown-name count.
            if (NameListed(names, name.Text())) SetValueByName(name.Text(), value.Text());
        }
        // Steps over one line-end character. With "\r\n", the "\n" then begins an empty line,
        // which has no '=' and is skipped. At the NUL the pointer stays put and the loop ends.
        p = *end ? end + 1 : end;
    }
}

// Walks this set's declarations and looks each up in the other by name. Both locks are held
// throughout, so neither set can change between finding an index and using it.
int FilterParams::CopyFrom(FilterParams& other, const char* names) {
    BothLocked both(lock_, other.lock_);
    int copied = 0;
    for (u32 i = 0; i < names_.Count(); i++) {
        int type = TypeOf(int(i));
        const char* name = names_[i].Text();
        if (type == PARAM_GUI_LABEL || !NameListed(names, name)) continue;
        int j = other.FindParam(name);
        // A differing type is skipped, since the same name may then hold a record of another
        // shape.
        if (j < 0 || other.GetType(j) != type) continue;
        int ii = int(i);
        switch (type) {
        case PARAM_INT:
        case PARAM_PCT:
        case PARAM_BOOL:
        case PARAM_SEED:
        case PARAM_ANGLE:
        case PARAM_COLOR:
            // The value arrives clamped to the other set's range, and this set's own range applies
            // when it is next read.
            SetInt(ii, other.GetInt(j, 0));
            break;
        case PARAM_OPT: {
            Strings items;
            other.GetItems(j, items);
            u32 k = u32(other.GetInt(j, 0));
            // Copying the item text keeps the meaning: with "A|B" there and "B|A" here, a stored 1
            // becomes 0.
            SetOptionByText(ii, k < items.Count() ? items[k].Text() : "");
            break;
        }
        case PARAM_DOUBLE:
            SetDouble(ii, other.GetDouble(j, 0.0));
            break;
        case PARAM_POS: {
            // Both sizes are 0, so the coordinates are carried over in stored units without
            // rounding to pixels.
            IntPoint p = other.GetPos(j, 0, 0);
            SetPos(ii, p.x, p.y);
            break;
        }
        case PARAM_FONT: {
            FontValue f;
            other.GetFont(j, f);
            SetFont(ii, f);
            break;
        }
        case PARAM_TEXT:
            SetText(ii, other.GetText(j).Text());
            break;
        case PARAM_ASPECTRATIO:
            SetAspectRatio(ii, other.GetAspectRatio(j));
            break;
        case PARAM_HISTOGRAM: {
            // These levels, the same as SetDescription's defaults, are stored when the other set's
            // histogram cannot be read and leaves the array untouched.
            i32 h[3] = {0, 128, 255};
            other.GetHistogram(j, h);
            SetHistogram(ii, h);
            break;
        }
        default:
            break;
        }
        copied++;
    }
    return copied;
}
