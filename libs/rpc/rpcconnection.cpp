/*
 * Keeps two registries in parallel arrays, one of functions and one of data segments, where one
 * index across the arrays makes up a row. Dispatch runs a registered function for a call object
 * and passes it the results. Segment rows are either this side's own or mappings of the peer's
 * memory, and the flag bits decide who frees the memory and when the row goes. Removing a segment
 * moves the later rows down, so a segment index holds only until the next removal, while function
 * indexes stay fixed.
 */
#include "rpc/rpcconnection.h"

#include "image/messages.h"
#include "rpc/rpcargs.h"
#include "rpc/rpcfunction.h"

#include <cstdlib>
#include <cstring>

namespace {

// Registries hold a few dozen functions and fewer than ten segments: grow by ten, scan linearly.
constexpr int kGrowBy = 10;

// A new array of the new capacity with the used slots copied and the rest zeroed.
template <typename T> void Grow(T*& array, int used, int capacity) {
    // The trailing parentheses zero the new slots. Elements are copied as plain values, so strings
    // and segments change arrays without being duplicated.
    T* grown = new T[size_t(capacity)]();
    for (int i = 0; i < used; ++i) grown[i] = array[i];
    delete[] array;
    array = grown;
}

int FindName(char* const* names, int count, const char* name) {
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    return -1;
}

} // namespace

RpcConnectionBase::~RpcConnectionBase() {
    for (int i = 0; i < functionCount; ++i) delete[] functionNames[i];
    for (int i = 0; i < segmentCount; ++i) {
        // Memory without the owned flag belongs to someone else, such as the peer behind a
        // mapping, and is left alone.
        if (segmentFlags[i] & RPC_SEGMENT_OWNED) std::free(segmentPointers[i]);
        delete[] segmentNames[i];
    }
    delete[] functionNames;
    delete[] functionPointers;
    delete[] segmentNames;
    delete[] segmentSizes;
    delete[] segmentFlags;
    delete[] segmentPointers;
}

void RpcConnectionBase::RegisterFunction(const char* name, RpcHandler function) {
    if (FindName(functionNames, functionCount, name) >= 0)
        FatalError("duplicate name in RPC function registration");
    if (functionCount == functionCapacity) {
        const int capacity = functionCapacity + kGrowBy;
        Grow(functionNames, functionCount, capacity);
        Grow(functionPointers, functionCount, capacity);
        // The arrays share one capacity, so it is raised only after each of them has grown: 0, 10,
        // 20 and so on.
        functionCapacity = capacity;
    }
    functionNames[functionCount] = RpcCopyName(name);
    functionPointers[functionCount] = function;
    functionCount++;
}

int RpcConnectionBase::Dispatch(RpcFunction* call) {
    int index = call->GetCachedIndex();
    // An index out of this registry's range was never handed out by it: look the name up instead.
    if (index < 0 || index >= functionCount) {
        index = FindName(functionNames, functionCount, call->GetName());
        if (index < 0) FatalError("Undefined function '%s' in RPC call", call->GetName());
    }
    // An index within range is used without comparing names, so a call's cached index must come
    // from this registry. The handler's new return set passes to the call object here.
    call->TakeResults(functionPointers[index](call->GetArguments()));
    return index;
}

int RpcConnectionBase::FindDataSegment(const char* name) const {
    return FindName(segmentNames, segmentCount, name);
}

int RpcConnectionBase::RegisterDataSegment(void* pointer, u32 size, const char* name, bool owned,
                                           bool unregisterOnUnmap) {
    if (FindDataSegment(name) >= 0) FatalError("duplicate name '%s' in RPC data segment registration", name);
    if (segmentCount == segmentCapacity) {
        const int capacity = segmentCapacity + kGrowBy;
        Grow(segmentNames, segmentCount, capacity);
        Grow(segmentSizes, segmentCount, capacity);
        Grow(segmentFlags, segmentCount, capacity);
        Grow(segmentPointers, segmentCount, capacity);
        segmentCapacity = capacity;
    }
    const int row = segmentCount++;
    // The name is copied, so the caller's string may be temporary; the memory is not, and must
    // outlive the row unless the row owns it.
    segmentNames[row] = RpcCopyName(name);
    segmentSizes[row] = size;
    // A new row starts unmapped and unlocked. Owned memory lent for one exchange gets 0x8 | 0x10 =
    // 0x18.
    segmentFlags[row] =
        (owned ? RPC_SEGMENT_OWNED : 0) | (unregisterOnUnmap ? RPC_SEGMENT_UNREGISTER_ON_UNMAP : 0);
    segmentPointers[row] = pointer;
    return row;
}

void RpcConnectionBase::UnregisterDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0) FatalError("RPC unregistering unexisting data segment");
    delete[] segmentNames[row];
    if (segmentFlags[row] & RPC_SEGMENT_OWNED) std::free(segmentPointers[row]);
    // Closes the gap and keeps the order: with four rows, removing row 1 moves rows 2 and 3 to 1
    // and 2. The last slot is then cleared, since its name and memory now belong to the row before
    // it.
    for (int i = row + 1; i < segmentCount; ++i) {
        segmentNames[i - 1] = segmentNames[i];
        segmentSizes[i - 1] = segmentSizes[i];
        segmentFlags[i - 1] = segmentFlags[i];
        segmentPointers[i - 1] = segmentPointers[i];
    }
    segmentCount--;
    segmentNames[segmentCount] = nullptr;
    segmentSizes[segmentCount] = 0;
    segmentFlags[segmentCount] = 0;
    segmentPointers[segmentCount] = nullptr;
}

void* RpcConnectionBase::GetDataSegmentPointer(const char* name) const {
    const int row = FindDataSegment(name);
    // Null can also mean a row registered with a null pointer; FindDataSegment tells whether the
    // row exists.
    return row >= 0 ? segmentPointers[row] : nullptr;
}

u32 RpcConnectionBase::GetDataSegmentFlags(const char* name) const {
    const int row = FindDataSegment(name);
    return row >= 0 ? segmentFlags[row] : 0;
}

u32 RpcConnectionBase::GetDataSegmentSize(const char* name) const {
    const int row = FindDataSegment(name);
    return row >= 0 ? segmentSizes[row] : 0;
}

int RpcConnectionBase::PeerMapDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0) FatalError("Could not map datasegment %s via RPC, it doesn't exist", name);
    // A single bit, not a count, so the first unmap ends the mapping.
    segmentFlags[row] |= RPC_SEGMENT_MAPPED;
    return row;
}

void RpcConnectionBase::PeerUnmapDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0)
        FatalError(
            "Could not unmap datasegment %s via RPC, it doesn't exist or wasn't mapped, but it was mapped "
            "locally, this is an RPC bug",
            name);
    // A lock dies with the mapping it was taken through.
    segmentFlags[row] &= ~(RPC_SEGMENT_MAPPED | RPC_SEGMENT_LOCKED);
    // Flags 0x1B (owned, one exchange, mapped, locked) have become 0x18 here; bit 0x10 removes the
    // row and bit 0x8 frees its memory. The row index must not be used after this.
    if (segmentFlags[row] & RPC_SEGMENT_UNREGISTER_ON_UNMAP) UnregisterDataSegment(name);
}

void RpcConnectionBase::UnmapPeerSegments() {
    // Each round starts again at row 0 because unmapping shifts the rows. The loop ends only if
    // UnmapDataSegment really removes the row, which any override has to do.
    for (;;) {
        int row = 0;
        while (row < segmentCount && !(segmentFlags[row] & RPC_SEGMENT_FROM_PEER)) ++row;
        if (row == segmentCount) return;
        // The row's name goes with the row, so unmap through a copy.
        char* name = RpcCopyName(segmentNames[row]);
        UnmapDataSegment(name);
        delete[] name;
    }
}

void RpcConnectionBase::UnregisterOwnSegments() {
    // Takes the rows that UnmapPeerSegments leaves, also one per scan because of the shifting.
    for (;;) {
        int row = 0;
        while (row < segmentCount && (segmentFlags[row] & RPC_SEGMENT_FROM_PEER)) ++row;
        if (row == segmentCount) return;
        char* name = RpcCopyName(segmentNames[row]);
        UnregisterDataSegment(name);
        delete[] name;
    }
}
