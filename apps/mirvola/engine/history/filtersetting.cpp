/*
 * Sets and clears a setting's text, id and hash together, so the hash matches the text.
 */
#include "engine/history/filtersetting.h"

#include "image/hash.h"

void FilterSetting::Set(i32 id, const char* paramsText) {
    params = paramsText;
    filterId = id;
    paramsHash = HashString(params.Text());
}

void FilterSetting::Clear() {
    params.Free();
    filterId = -1;
    paramsHash = kNoHash;
}
