// A filter choice as a cache key: the filter id and its parameter text with the text's hash.
// Caches compare only the id and the hash.
#pragma once

#include "image/kelstring.h"
#include "image/types.h"

class FilterSetting {
public:
    // The hash of an empty setting, which no choice is compared against.
    static constexpr u32 kNoHash = 0xFFFFFFFF;

    String params;
    i32 filterId = -1;
    u32 paramsHash = kNoHash;

    FilterSetting() = default;
    FilterSetting(i32 id, const char* paramsText) { Set(id, paramsText); }

    void Set(i32 id, const char* paramsText);
    // Back to the empty setting: no text, id -1, hash kNoHash.
    void Clear();
    bool IsEmpty() const { return filterId == -1; }
    // Same filter and same parameter hash; the texts themselves are not compared.
    bool SameChoice(const FilterSetting& other) const {
        return filterId == other.filterId && paramsHash == other.paramsHash;
    }
};
