// The program's own containers: PtrList, an array of untyped pointers with a hook for deleting an
// entry; DynList<T>, which owns its T items; DynArray<T>, a growable array of plain values.
// Capacity grows in large steps because the lists hold a few entries to a few thousand.
#pragma once

#include "image/memory.h"
#include "image/types.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

class PtrList {
public:
    PtrList() = default;
    // Frees the array, never the items: a virtual call from here would reach only this class's
    // DeleteItem, so an owning list deletes its items in its own destructor.
    virtual ~PtrList();
    PtrList(const PtrList&) = delete;
    PtrList& operator=(const PtrList&) = delete;

    u32 Count() const { return count_; }
    u32 Capacity() const { return capacity_; }
    void* Get(u32 i) const {
        assert(i < count_);
        return items_[i];
    }
    void* operator[](u32 i) const { return Get(i); }

    // Keeps the array.
    void Clear() { count_ = 0; }
    // Makes room for n entries, rounded up to a multiple of 256. False, changing nothing, when the
    // array cannot be allocated.
    bool Reserve(u32 n);
    // Returns the new count, or 0 (the list unchanged) when the array could not grow.
    u32 Append(void* item);
    u32 Add(void* item) { return Append(item); }
    // The index of the first entry equal to item at or after start, or -1.
    i32 Find(const void* item, u32 start = 0) const;

    // The Remove operations never delete the items.
    void RemoveAt(u32 i);
    void Remove(const void* item);
    void RemoveAll(const void* item);

    void DeleteAt(u32 i);
    // Removes every entry equal to item, then deletes it once.
    void Delete(void* item);
    // Deletes every item once, however often it is listed, and leaves the list empty.
    void DeleteAll();

    // The hook the Delete operations call; this class owns nothing and does nothing here.
    virtual void DeleteItem(void* item);

private:
    u32 count_ = 0;
    void** items_ = nullptr; // null until the first growth
    u32 capacity_ = 0;
};

template <class T> class DynList : public PtrList {
public:
    DynList() = default;
    ~DynList() override { DeleteAll(); }

    T* Get(u32 i) const { return static_cast<T*>(PtrList::Get(i)); }
    T* operator[](u32 i) const { return Get(i); }

    void DeleteItem(void* item) override { delete static_cast<T*>(item); }
};

// Values are moved bytewise, so only trivially copyable types may be kept. Users grow it with
// SetListSize and then store into data[count++].
template <class T> class DynArray {
    static_assert(std::is_trivially_copyable_v<T>, "DynArray moves its elements bytewise");

public:
    T* data = nullptr;
    u32 capacity = 0;
    u32 count = 0;

    DynArray() = default;
    ~DynArray() { MemFree(data); }
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;

    T& operator[](u32 i) {
        assert(i < count);
        return data[i];
    }
    const T& operator[](u32 i) const {
        assert(i < count);
        return data[i];
    }

    // Makes room for n elements: 64 doubled until it holds n. The count is not changed. False,
    // changing nothing, when the block cannot be allocated.
    bool SetListSize(u32 n) {
        if (capacity >= n) return true;
        u64 newCapacity = 64;
        while (newCapacity < n) newCapacity *= 2;
        // Doubling past 2^31 would not fit the u32 capacity; the exact size still does.
        if (newCapacity > UINT32_MAX) newCapacity = n;
        T* block = static_cast<T*>(MemAlloc(size_t(newCapacity) * sizeof(T)));
        if (!block) return false;
        MemCopy(block, data, size_t(count) * sizeof(T));
        MemFree(data);
        data = block;
        capacity = u32(newCapacity);
        return true;
    }

    // Becomes a bytewise copy of other. False, changing nothing, when the block cannot be allocated.
    bool Copy(const DynArray& other) {
        if (&other == this) return true;
        if (!SetListSize(other.count)) return false;
        count = other.count;
        MemCopy(data, other.data, size_t(count) * sizeof(T));
        return true;
    }
};
