// The connection between two ends in one process: a call runs the peer's function at once on the
// caller's thread, and a mapped segment is the peer's memory itself.
#pragma once

#include "rpc/rpcconnection.h"

class RpcConnectionDirect : public RpcConnectionBase {
public:
    // An unbound end; it is bound when the other end is made with it as the peer.
    RpcConnectionDirect();
    // Binds both ends to each other; fatal unless the peer is an RpcConnectionDirect.
    explicit RpcConnectionDirect(RpcConnectionBase* peer);
    // Unmaps what this side mapped (telling the peer), unregisters its own segments and unbinds.
    ~RpcConnectionDirect() override;

    int GetKind() const override { return 1; }
    bool HasDataSegment(const char* name) override;
    bool MapDataSegment(const char* name) override;
    bool IsDataSegmentMapped(const char* name) override;
    bool IsDataSegmentLocked(const char* name) override;
    void LockDataSegment(const char* name) override;
    void UnlockDataSegment(const char* name) override;
    void UnmapDataSegment(const char* name) override;
    int Call(RpcFunction* call) override;

    RpcConnectionDirect* GetPeer() const { return peer; }

private:
    RpcConnectionDirect* peer = nullptr;
};
