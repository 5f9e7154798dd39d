/*
 * Joins two connection objects in one process by plain pointers to each other. A call runs
 * directly in the peer's registry, and mapping a segment adds a local row that points at the
 * peer's memory, so no pixels or arguments are copied. The mapped and locked bits are kept on both
 * rows and must change together; a difference between the two sides is treated as a fatal bug.
 * Since both ends write to each other's rows without any locking of their own, they belong on one
 * thread or under the caller's lock.
 */
#include "rpc/rpcconnectiondirect.h"

#include "image/messages.h"
#include "rpc/rpctypes.h"

RpcConnectionDirect::RpcConnectionDirect() = default;

RpcConnectionDirect::RpcConnectionDirect(RpcConnectionBase* other) {
    // The kind is checked before the cast, because static_cast itself would accept any connection.
    if (!other || other->GetKind() != 1)
        FatalError("Rpc Error, RpcConnectionDirect can only connect to other RpcConnectionDirect classes\n");
    peer = static_cast<RpcConnectionDirect*>(other);
    peer->peer = this;
}

RpcConnectionDirect::~RpcConnectionDirect() {
    // Here rather than in the base: UnmapPeerSegments calls back into this class.
    UnmapPeerSegments();
    // Own segments and the link come after the unmapping, which still needs the peer to clear its
    // flags and drop rows lent for one exchange.
    UnregisterOwnSegments();
    // If the peer has since been joined to another connection, its link points there and must
    // stay.
    if (peer && peer->peer == this) peer->peer = nullptr;
}

int RpcConnectionDirect::Call(RpcFunction* call) {
    // An end whose peer is gone (or never came) has no one to run the call.
    if (!peer) FatalError("Rpcfunction called without connection");
    // The index returned is one in the peer's registry and means nothing in this one.
    return peer->Dispatch(call);
}

bool RpcConnectionDirect::HasDataSegment(const char* name) {
    return FindDataSegment(name) >= 0 || (peer && peer->FindDataSegment(name) >= 0);
}

bool RpcConnectionDirect::MapDataSegment(const char* name) {
    // An own segment blocks the name just as a mapping does, since both share one table of unique
    // names.
    if (FindDataSegment(name) >= 0)
        FatalError("Could not map datasegment %s via rpc, it is already mapped/registered", name);
    if (!peer) FatalError("Could not map datasegment %s via RPC, it doesn't exist", name);
    // The owner's row is found and marked first, and its index is used at once, before a removal
    // could shift it.
    const int ownerRow = peer->PeerMapDataSegment(name);
    // Registered as not owned, so dropping the mapping never frees the peer's memory. The flags
    // then become 0x1 | 0x4 = 0x5.
    const int row = RegisterDataSegment(peer->segmentPointers[ownerRow], peer->segmentSizes[ownerRow], name,
                                        false, false);
    segmentFlags[row] |= RPC_SEGMENT_MAPPED | RPC_SEGMENT_FROM_PEER;
    return true;
}

bool RpcConnectionDirect::IsDataSegmentMapped(const char* name) {
    // Also true on the owner's side while the peer has the segment mapped.
    const int row = FindDataSegment(name);
    return row >= 0 && (segmentFlags[row] & RPC_SEGMENT_MAPPED);
}

bool RpcConnectionDirect::IsDataSegmentLocked(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0) FatalError("Could not check lock for datasegment %s via RPC, it doesn't exist", name);
    return segmentFlags[row] & RPC_SEGMENT_LOCKED;
}

// Either end may lock, as both rows carry the mapped bit. The lock is only a flag: a second
// attempt from either side is fatal and does not wait.
void RpcConnectionDirect::LockDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0) FatalError("Could not lock datasegment %s via RPC, it doesn't exist", name);
    if (segmentFlags[row] & RPC_SEGMENT_LOCKED)
        FatalError("RPC Datasegment %s locked while it was already locked", name);
    if (!(segmentFlags[row] & RPC_SEGMENT_MAPPED))
        FatalError("RPC Datasegment %s locked while it was not mapped", name);
    segmentFlags[row] |= RPC_SEGMENT_LOCKED;
    const int peerRow = peer ? peer->FindDataSegment(name) : -1;
    if (peerRow < 0)
        FatalError(
            "Could not lock datasegment %s via RPC, it doesn't exist , but it does exist locally, this is an "
            "RPC bug",
            name);
    if (peer->segmentFlags[peerRow] & RPC_SEGMENT_LOCKED)
        FatalError(
            "RPC Datasegment %s locked while it was already locked, but it wasn't locked locally, this is an "
            "RPC bug",
            name);
    // Marking the peer's row as well is what lets the other end see the lock.
    peer->segmentFlags[peerRow] |= RPC_SEGMENT_LOCKED;
}

// Mirrors LockDataSegment with the same checks on both rows; either end may release the lock,
// whichever one took it.
void RpcConnectionDirect::UnlockDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    if (row < 0) FatalError("Could not unlock datasegment %s via RPC, it doesn't exist", name);
    if (!(segmentFlags[row] & RPC_SEGMENT_LOCKED))
        FatalError("RPC Datasegment %s unlocked while it was not locked", name);
    if (!(segmentFlags[row] & RPC_SEGMENT_MAPPED))
        FatalError("RPC Datasegment %s unlocked while it was not mapped", name);
    segmentFlags[row] &= ~RPC_SEGMENT_LOCKED;
    const int peerRow = peer ? peer->FindDataSegment(name) : -1;
    if (peerRow < 0)
        FatalError("Could not unlock datasegment %s via RPC, it doesn't exist, but it does exist locally, "
                   "this is an "
                   "RPC bug",
                   name);
    if (!(peer->segmentFlags[peerRow] & RPC_SEGMENT_LOCKED))
        FatalError(
            "RPC Datasegment %s unlocked while it was not locked, but it was locked locally, this is an rpc "
            "bug",
            name);
    peer->segmentFlags[peerRow] &= ~RPC_SEGMENT_LOCKED;
}

void RpcConnectionDirect::UnmapDataSegment(const char* name) {
    const int row = FindDataSegment(name);
    // Only a mapping can be unmapped; unmapping an own row would free memory the peer still maps.
    if (row < 0 || !(segmentFlags[row] & RPC_SEGMENT_FROM_PEER))
        FatalError("Could not unmap datasegment %s via RPC, it doesn't exist or wasn't mapped", name);
    segmentFlags[row] &= ~RPC_SEGMENT_MAPPED;
    // The name goes with the row; keep it for the peer.
    char* kept = RpcCopyName(name);
    // The local row goes first because the peer may free the memory while unmapping, and no row
    // here may still point at it then. A lock needs no separate unlock: it disappears with this
    // row, and the peer clears its own bit.
    UnregisterDataSegment(kept);
    // A peer that is already gone has nothing left to release.
    if (peer) peer->PeerUnmapDataSegment(kept);
    delete[] kept;
}
