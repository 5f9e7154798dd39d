// One end of the RPC channel: the functions the other end may call by name, and the data segments
// (named blocks of memory such as image pixels) that it may map and read in place.
#pragma once

#include "image/types.h"

class RpcArgs;
class RpcFunction;

// A registered function: reads the caller's arguments and answers a new return set, which the
// caller's call object then owns.
using RpcHandler = RpcArgs* (*)(const RpcArgs& args);

// Flag bits of a data-segment row.
// On the owner's row: the peer has it mapped. On a mapping row: this side has it mapped.
constexpr u32 RPC_SEGMENT_MAPPED = 0x1;
// Set on both sides together.
constexpr u32 RPC_SEGMENT_LOCKED = 0x2;
// The row maps the peer's memory rather than holding this side's own.
constexpr u32 RPC_SEGMENT_FROM_PEER = 0x4;
// The registry frees the memory (std::free) when the row is unregistered.
constexpr u32 RPC_SEGMENT_OWNED = 0x8;
// The row goes as soon as the peer unmaps it: memory lent for one exchange.
constexpr u32 RPC_SEGMENT_UNREGISTER_ON_UNMAP = 0x10;

class RpcConnectionBase {
public:
    RpcConnectionBase() = default;
    virtual ~RpcConnectionBase();
    RpcConnectionBase(const RpcConnectionBase&) = delete;
    RpcConnectionBase& operator=(const RpcConnectionBase&) = delete;

    // 0 for this base, 1 for the in-process connection.
    virtual int GetKind() const { return 0; }
    virtual bool HasDataSegment(const char* name) = 0;
    virtual bool MapDataSegment(const char* name) = 0;
    virtual bool IsDataSegmentMapped(const char* name) = 0;
    virtual bool IsDataSegmentLocked(const char* name) = 0;
    virtual void LockDataSegment(const char* name) = 0;
    virtual void UnlockDataSegment(const char* name) = 0;
    virtual void UnmapDataSegment(const char* name) = 0;
    // Runs the call in the peer's registry and answers the function's index there.
    virtual int Call(RpcFunction* call) = 0;

    // Names are exact and unique per connection; functions are never unregistered, so an index
    // stays valid for the whole run.
    void RegisterFunction(const char* name, RpcHandler function);
    // Runs the function the call names in this registry, hands its return set to the call object and
    // answers its index. A call that already knows its index skips the name lookup.
    int Dispatch(RpcFunction* call);

    int FindDataSegment(const char* name) const;
    int RegisterDataSegment(void* pointer, u32 size, const char* name, bool owned, bool unregisterOnUnmap);
    void UnregisterDataSegment(const char* name);
    // The row's memory, or null; the mapping side reads the peer's memory through its own row.
    void* GetDataSegmentPointer(const char* name) const;
    // Run on the owner's connection by the side that maps or unmaps.
    int PeerMapDataSegment(const char* name);
    void PeerUnmapDataSegment(const char* name);
    void UnmapPeerSegments();
    void UnregisterOwnSegments();

    int GetFunctionCount() const { return functionCount; }
    int GetFunctionCapacity() const { return functionCapacity; }
    int GetDataSegmentCount() const { return segmentCount; }
    int GetDataSegmentCapacity() const { return segmentCapacity; }
    // The row's flag bits and size, 0 when there is no such row.
    u32 GetDataSegmentFlags(const char* name) const;
    u32 GetDataSegmentSize(const char* name) const;

protected:
    int functionCount = 0;
    int functionCapacity = 0;
    char** functionNames = nullptr;
    RpcHandler* functionPointers = nullptr;
    int segmentCount = 0;
    int segmentCapacity = 0;
    char** segmentNames = nullptr;
    u32* segmentSizes = nullptr;
    u32* segmentFlags = nullptr;
    void** segmentPointers = nullptr;
};
