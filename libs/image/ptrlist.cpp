/*
 * Implements the pointer array: Append grows it through Reserve, and the Delete operations combine
 * a Remove operation with the virtual DeleteItem hook. Entries stay packed in their order, and
 * duplicates are allowed.
 */
#include "image/ptrlist.h"

PtrList::~PtrList() {
    MemFree(items_);
}

void PtrList::DeleteItem(void*) {}

bool PtrList::Reserve(u32 n) {
    if (capacity_ >= n) return true;
    // 257 gives 512. The sum is taken in 64 bits because n + 255 could wrap.
    u64 newCapacity = (u64(n) + 255) / 256 * 256;
    // Rounding the very largest counts up would not fit the u32 capacity.
    if (newCapacity > UINT32_MAX) newCapacity = n;
    void** block = static_cast<void**>(MemAlloc(size_t(newCapacity) * sizeof(void*)));
    if (!block) return false;
    MemCopy(block, items_, size_t(count_) * sizeof(void*));
    MemFree(items_);
    items_ = block;
    capacity_ = u32(newCapacity);
    return true;
}

u32 PtrList::Append(void* item) {
    // Without the UINT32_MAX test, count_ + 1 would wrap to 0 and Reserve would report success
    // without growing.
    if (count_ == capacity_ && (count_ == UINT32_MAX || !Reserve(count_ + 1))) return 0;
    items_[count_++] = item;
    return count_;
}

i32 PtrList::Find(const void* item, u32 start) const {
    for (u32 i = start; i < count_; i++) {
        if (items_[i] == item) return i32(i);
    }
    return -1;
}

void PtrList::RemoveAt(u32 i) {
    assert(i < count_);
    MemMove(items_ + i, items_ + i + 1, size_t(count_ - i - 1) * sizeof(void*));
    count_--;
}

void PtrList::Remove(const void* item) {
    const i32 i = Find(item);
    if (i >= 0) RemoveAt(u32(i));
}

void PtrList::RemoveAll(const void* item) {
    // One pass that closes up the gaps, rather than a shift per removed entry.
    u32 kept = 0;
    for (u32 i = 0; i < count_; i++) {
        // kept never passes i, so no unread entry is overwritten.
        if (items_[i] != item) items_[kept++] = items_[i];
    }
    count_ = kept;
}

// Removes this entry only; other entries holding the same pointer stay.
void PtrList::DeleteAt(u32 i) {
    DeleteItem(Get(i));
    RemoveAt(i);
}

void PtrList::Delete(void* item) {
    // The item leaves the list before the hook runs.
    RemoveAll(item);
    DeleteItem(item);
}

void PtrList::DeleteAll() {
    while (count_) Delete(items_[0]);
}
