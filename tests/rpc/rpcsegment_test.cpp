/*
 * Exercises the sharing of named memory segments between two in-process ends. The owner registers
 * memory, the peer maps it by name and gets a row of its own, and either end may then lock, until
 * the peer unmaps or the owner unregisters. Mapped and locked states are kept on both ends' rows,
 * so most tests change one end and check the other. The check tables force rows that disagree and
 * expect the matching fatal message.
 */
#include "fatal_test_support.h"
#include "rpc/rpcconnectiondirect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

// An in-process end whose rows a test may put out of step with its peer's, as only a fault could.
class TamperedConnection : public RpcConnectionDirect {
public:
    using RpcConnectionDirect::RpcConnectionDirect;
    // The name must already have a row on this end: the index is used as it comes, and
    // FindDataSegment answers -1 for an unknown name. The flags are replaced as a whole, not added
    // to.
    void SetFlags(const char* name, u32 flags) { segmentFlags[FindDataSegment(name)] = flags; }
};

// After a mapping the owner's row carries kMapped alone, while the row on the mapping end carries
// kMapped and kFromPeer.
constexpr u32 kMapped = RPC_SEGMENT_MAPPED, kLocked = RPC_SEGMENT_LOCKED, kFromPeer = RPC_SEGMENT_FROM_PEER;

class RpcSegmentTest : public testing::Test {
protected:
    void SetUp() override {
        front = new TamperedConnection(&engine);
        // Tests write into this buffer and compare its bytes, so it starts from a known state.
        std::memset(pixels, 0, sizeof pixels);
    }
    // front goes before engine, which is a member and is destroyed after TearDown. After an early
    // delete a test leaves front null, and nothing happens here.
    void TearDown() override { delete front; }

public:
    // One row state of segment "x" on each end, for the lock and unlock check tables.
    struct RowCase {
        // When a row flag is false, the flags beside it are ignored.
        bool frontRow;
        u32 frontFlags;
        bool engineRow;
        u32 engineFlags;
        const char* message;
    };
    // Both ends register "x" directly instead of mapping it, because mapping would produce rows
    // that agree. The wanted flags then overwrite those set by registering, which makes states
    // possible that the normal calls do not reach, such as locked but not mapped.
    void ArrangeRows(const RowCase& c) {
        if (c.engineRow) engine.RegisterDataSegment(pixels, 1, "x", false, false);
        if (c.frontRow) {
            front->RegisterDataSegment(pixels, 1, "x", false, false);
            front->SetFlags("x", c.frontFlags);
        }
        if (c.engineRow) engine.SetFlags("x", c.engineFlags);
    }

    // These are public because the misuse lambdas reach them through a reference to
    // RpcSegmentTest. Protected members could not be accessed that way from the test classes
    // derived from it.
    TamperedConnection engine;
    TamperedConnection* front = nullptr;
    unsigned char pixels[64];
};

} // namespace

TEST_F(RpcSegmentTest, TheLifeOfOneSegment) {
    // The answer is the row index, 0 for the first segment.
    EXPECT_EQ(engine.RegisterDataSegment(pixels, sizeof pixels, "composited", false, false), 0);
    EXPECT_EQ(engine.GetDataSegmentFlags("composited"), 0u);
    // front has no row for this name yet; it finds the segment through its peer.
    EXPECT_TRUE(front->HasDataSegment("composited"));
    EXPECT_TRUE(engine.HasDataSegment("composited"));
    EXPECT_FALSE(front->IsDataSegmentMapped("composited"));

    // Mapping creates front's row, with the owner's size and pointer, and marks the owner's row as
    // mapped.
    EXPECT_TRUE(front->MapDataSegment("composited"));
    EXPECT_EQ(engine.GetDataSegmentFlags("composited"), kMapped);
    EXPECT_EQ(front->GetDataSegmentFlags("composited"), kMapped | kFromPeer);
    EXPECT_EQ(front->GetDataSegmentSize("composited"), sizeof pixels);
    EXPECT_TRUE(front->IsDataSegmentMapped("composited"));
    EXPECT_TRUE(engine.IsDataSegmentMapped("composited"));

    // The lock is recorded on both rows, so each end sees it whichever end took it.
    front->LockDataSegment("composited");
    EXPECT_TRUE(front->IsDataSegmentLocked("composited"));
    EXPECT_TRUE(engine.IsDataSegmentLocked("composited"));
    // The front end works on the engine's memory itself, never on a copy.
    unsigned char* view = static_cast<unsigned char*>(front->GetDataSegmentPointer("composited"));
    ASSERT_EQ(view, pixels);
    view[5] = 0xAB;
    EXPECT_EQ(pixels[5], 0xAB);
    front->UnlockDataSegment("composited");
    EXPECT_FALSE(front->IsDataSegmentLocked("composited"));
    EXPECT_FALSE(engine.IsDataSegmentLocked("composited"));

    // Unmapping removes front's row but only clears the owner's flags. That is why
    // FindDataSegment, which looks at local rows, answers -1 while HasDataSegment is still true.
    front->UnmapDataSegment("composited");
    EXPECT_FALSE(front->IsDataSegmentMapped("composited"));
    EXPECT_EQ(front->FindDataSegment("composited"), -1);
    EXPECT_EQ(engine.GetDataSegmentFlags("composited"), 0u);
    EXPECT_TRUE(front->HasDataSegment("composited")) << "the owner's row stays";

    // It can be mapped again, and the owner can take it away.
    front->MapDataSegment("composited");
    front->UnmapDataSegment("composited");
    engine.UnregisterDataSegment("composited");
    EXPECT_FALSE(engine.HasDataSegment("composited"));
    // A name without a row gives a null pointer here, not a fatal error.
    EXPECT_EQ(engine.GetDataSegmentPointer("composited"), nullptr);
}

TEST_F(RpcSegmentTest, TheOwnerMayLockOnceThePeerHasMapped) {
    engine.RegisterDataSegment(pixels, sizeof pixels, "result", false, false);
    front->MapDataSegment("result");
    // Locking needs a mapping but not a particular end. Before the peer has mapped the segment,
    // the same call by the owner is fatal.
    engine.LockDataSegment("result");
    EXPECT_TRUE(front->IsDataSegmentLocked("result"));
    engine.UnlockDataSegment("result");
    EXPECT_FALSE(front->IsDataSegmentLocked("result"));
}

TEST_F(RpcSegmentTest, ALentSegmentGoesWhenThePeerUnmapsIt) {
    // The last argument lends the segment for one mapping: when the peer unmaps it, the owner's
    // row is removed too.
    engine.RegisterDataSegment(pixels, sizeof pixels, "brushdata", false, true);
    EXPECT_EQ(engine.GetDataSegmentFlags("brushdata"), RPC_SEGMENT_UNREGISTER_ON_UNMAP);
    front->MapDataSegment("brushdata");
    front->UnmapDataSegment("brushdata");
    EXPECT_FALSE(front->HasDataSegment("brushdata"));
    EXPECT_FALSE(engine.HasDataSegment("brushdata"));
    // The name is free again and the row is reused, so the index is 0 and not 1.
    EXPECT_EQ(engine.RegisterDataSegment(pixels, 16, "brushdata", false, true), 0);

    // The same exchange the other way round, with memory the registry frees.
    void* brush = std::malloc(100);
    // The first true hands the memory to the registry, so the test must not free it. The pointer
    // is compared while the segment is still mapped, before the unmap removes the row and releases
    // the memory.
    front->RegisterDataSegment(brush, 100, "custombrushdata", true, true);
    engine.MapDataSegment("custombrushdata");
    EXPECT_EQ(engine.GetDataSegmentPointer("custombrushdata"), brush);
    engine.UnmapDataSegment("custombrushdata");
    EXPECT_FALSE(engine.HasDataSegment("custombrushdata"));
}

TEST_F(RpcSegmentTest, UnmappingALockedSegmentReleasesTheLock) {
    engine.RegisterDataSegment(pixels, sizeof pixels, "scaled", false, false);
    front->MapDataSegment("scaled");
    front->LockDataSegment("scaled");
    // No unlock comes first. The unmap has to clear the owner's lock as well, or the second lock
    // below would fail as already locked.
    front->UnmapDataSegment("scaled");
    EXPECT_FALSE(engine.IsDataSegmentLocked("scaled"));
    EXPECT_EQ(engine.GetDataSegmentFlags("scaled"), 0u);
    front->MapDataSegment("scaled");
    front->LockDataSegment("scaled");
    EXPECT_TRUE(engine.IsDataSegmentLocked("scaled"));
}

TEST_F(RpcSegmentTest, RowsGrowAndCloseUpInOrder) {
    unsigned char memory[25];
    for (int i = 0; i < 25; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        // Address and size both differ per segment, so a row that later pairs one segment's name
        // with another's data is noticed. The sizes are only markers and nothing is read through
        // them.
        EXPECT_EQ(engine.RegisterDataSegment(&memory[i], u32(i), name.c_str(), false, false), i);
    }
    EXPECT_EQ(engine.GetDataSegmentCount(), 25);
    EXPECT_EQ(engine.GetDataSegmentCapacity(), 30);
    // Removes s0, s3 and so on up to s24, nine segments, which leaves 16 of the 25.
    for (int i = 0; i < 25; i += 3) {
        std::string name = "s";
        name += std::to_string(i);
        engine.UnregisterDataSegment(name.c_str());
    }
    EXPECT_EQ(engine.GetDataSegmentCount(), 16);
    int row = 0;
    for (int i = 0; i < 25; ++i) {
        std::string name = "s";
        name += std::to_string(i);
        if (i % 3 == 0) {
            EXPECT_EQ(engine.FindDataSegment(name.c_str()), -1);
            continue;
        }
        // The remaining rows close the gaps and keep their order: s1 moves to row 0, s2 to row 1
        // and s4 to row 2.
        EXPECT_EQ(engine.FindDataSegment(name.c_str()), row++);
        EXPECT_EQ(engine.GetDataSegmentPointer(name.c_str()), &memory[i]);
        EXPECT_EQ(engine.GetDataSegmentSize(name.c_str()), u32(i));
    }
}

TEST_F(RpcSegmentTest, EachSideSweepsOnlyItsOwnKindOfRow) {
    unsigned char other[8];
    engine.RegisterDataSegment(pixels, sizeof pixels, "original", false, false);
    engine.RegisterDataSegment(pixels, sizeof pixels, "filtered", false, false);
    front->RegisterDataSegment(other, sizeof other, "custombrushdata", false, false);
    front->MapDataSegment("original");
    front->MapDataSegment("filtered");
    // Removes what front registered itself and leaves its two mappings in place.
    front->UnregisterOwnSegments();
    EXPECT_FALSE(front->HasDataSegment("custombrushdata"));
    EXPECT_TRUE(front->IsDataSegmentMapped("original"));
    // Removes the mappings and resets the owner's flags, but engine keeps both of its own rows.
    front->UnmapPeerSegments();
    EXPECT_EQ(front->GetDataSegmentCount(), 0);
    EXPECT_EQ(engine.GetDataSegmentFlags("original"), 0u);
    EXPECT_EQ(engine.GetDataSegmentFlags("filtered"), 0u);
    EXPECT_EQ(engine.GetDataSegmentCount(), 2);
}

TEST_F(RpcSegmentTest, DestroyingAnEndReleasesWhatItMapped) {
    void* owned = std::malloc(32);
    engine.RegisterDataSegment(pixels, sizeof pixels, "composited", false, false);
    engine.RegisterDataSegment(pixels, sizeof pixels, "brushdata", false, true);
    // The registry takes over this allocation, so the test has no free for it.
    front->RegisterDataSegment(owned, 32, "custombrushdata", true, false);
    front->MapDataSegment("composited");
    front->MapDataSegment("brushdata");
    front->LockDataSegment("composited");
    engine.MapDataSegment("custombrushdata");
    // Three cases meet here: "composited" is mapped and locked and must come back with clear
    // flags, "brushdata" is lent and must vanish from its owner, and "custombrushdata" belongs to
    // the end being destroyed while engine still maps it.
    delete front;
    front = nullptr;
    EXPECT_EQ(engine.GetPeer(), nullptr);
    EXPECT_EQ(engine.GetDataSegmentFlags("composited"), 0u);
    EXPECT_FALSE(engine.HasDataSegment("brushdata"));
    // The engine's mapping of the front end's segment outlives it; unmapping it must still be safe.
    EXPECT_TRUE(engine.IsDataSegmentMapped("custombrushdata"));
    // The owner is gone by now, so only engine's own row is left to remove.
    engine.UnmapDataSegment("custombrushdata");
    EXPECT_FALSE(engine.HasDataSegment("custombrushdata"));
}

TEST_F(RpcSegmentTest, LockChecksRunInOrder) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Each case breaks one check and, where it can, every later one too, so only the order picks the
    // message. Flags are set on the front end's mapping row and on the engine's row of "x".
    const RowCase cases[] = {
        {false, 0, true, kMapped, "Could not lock datasegment x via RPC, it doesn't exist"},
        {true, kFromPeer | kLocked, false, 0, "RPC Datasegment x locked while it was already locked"},
        {true, kFromPeer, false, 0, "RPC Datasegment x locked while it was not mapped"},
        {true, kFromPeer | kMapped, false, 0,
         "Could not lock datasegment x via RPC, it doesn't exist , but it does exist locally, this is an RPC "
         "bug"},
        {true, kFromPeer | kMapped, true, kMapped | kLocked,
         "RPC Datasegment x locked while it was already locked, but it wasn't locked locally, this is an RPC "
         "bug"},
    };
    for (const RowCase& c : cases) {
        // The rows are arranged inside the statement, which runs in the death test's child
        // process. The parent's ends stay empty, so the next case can register "x" again without a
        // duplicate name.
        EXPECT_FATAL(
            {
                ArrangeRows(c);
                front->LockDataSegment("x");
            },
            c.message);
    }
}

TEST_F(RpcSegmentTest, UnlockChecksRunInOrder) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The order matches that of locking, with the lock test reversed. In the second case the row
    // is neither locked nor mapped, and the missing lock is reported first. In the last one only
    // the peer's row lacks the lock.
    const RowCase cases[] = {
        {false, 0, true, kMapped | kLocked, "Could not unlock datasegment x via RPC, it doesn't exist"},
        {true, kFromPeer, false, 0, "RPC Datasegment x unlocked while it was not locked"},
        {true, kFromPeer | kLocked, false, 0, "RPC Datasegment x unlocked while it was not mapped"},
        {true, kFromPeer | kMapped | kLocked, false, 0,
         "Could not unlock datasegment x via RPC, it doesn't exist, but it does exist locally, this is an "
         "RPC bug"},
        {true, kFromPeer | kMapped | kLocked, true, kMapped,
         "RPC Datasegment x unlocked while it was not locked, but it was locked locally, this is an rpc bug"},
    };
    for (const RowCase& c : cases) {
        EXPECT_FATAL(
            {
                ArrangeRows(c);
                front->UnlockDataSegment("x");
            },
            c.message);
    }
}

TEST_F(RpcSegmentTest, ALockAfterTheOwnerDroppedItsRowIsFatalNotARead) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_FATAL(
        {
            engine.RegisterDataSegment(pixels, sizeof pixels, "filtered", false, false);
            front->MapDataSegment("filtered");
            engine.UnregisterDataSegment("filtered");
            front->LockDataSegment("filtered");
        },
        "Could not lock datasegment filtered via RPC, it doesn't exist , but it does exist locally, this is "
        "an RPC "
        "bug");
}

TEST_F(RpcSegmentTest, SegmentMisuseIsFatal) {
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        // Each misuse gets the fixture as an argument, so the table needs no captures.
        std::function<void(RpcSegmentTest&)> misuse;
        const char* message;
    } cases[] = {
        {[](RpcSegmentTest& t) { t.front->MapDataSegment("original"); },
         "Could not map datasegment original via RPC, it doesn't exist"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "original", false, false);
             t.front->MapDataSegment("original");
             // The first mapping gave front a row under this name, and that row blocks the second.
             t.front->MapDataSegment("original");
         },
         "Could not map datasegment original via rpc, it is already mapped/registered"},
        {[](RpcSegmentTest& t) {
             // engine has no such segment, yet the message is about the name being taken: the
             // local row is checked before the peer is asked.
             t.front->RegisterDataSegment(t.pixels, 1, "custombrushdata", false, true);
             t.front->MapDataSegment("custombrushdata");
         },
         "Could not map datasegment custombrushdata via rpc, it is already mapped/registered"},
        {[](RpcSegmentTest&) {
             // Without a peer, mapping fails just as for a name the peer does not have.
             RpcConnectionDirect alone;
             alone.MapDataSegment("original");
         },
         "Could not map datasegment original via RPC, it doesn't exist"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "result", false, false);
             // Registering is not enough for the owner to lock; the peer has to map the segment
             // first.
             t.engine.LockDataSegment("result");
         },
         "RPC Datasegment result locked while it was not mapped"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "result", false, false);
             t.front->MapDataSegment("result");
             t.front->LockDataSegment("result");
             t.front->LockDataSegment("result");
         },
         "RPC Datasegment result locked while it was already locked"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "result", false, false);
             t.front->MapDataSegment("result");
             t.front->LockDataSegment("result");
             // The lock is shared, not counted per end, so the owner cannot take it while front
             // holds it.
             t.engine.LockDataSegment("result");
         },
         "RPC Datasegment result locked while it was already locked"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "result", false, false);
             t.front->MapDataSegment("result");
             t.front->UnlockDataSegment("result");
         },
         "RPC Datasegment result unlocked while it was not locked"},
        {[](RpcSegmentTest& t) { t.front->IsDataSegmentLocked("scaled"); },
         "Could not check lock for datasegment scaled via RPC, it doesn't exist"},
        {[](RpcSegmentTest& t) { t.front->UnmapDataSegment("scaled"); },
         "Could not unmap datasegment scaled via RPC, it doesn't exist or wasn't mapped"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "scaled", false, false);
             t.front->MapDataSegment("scaled");
             // Only the end that mapped a segment may unmap it. engine's row is marked as mapped,
             // but it is the owner's row and did not come from the peer.
             t.engine.UnmapDataSegment("scaled");
         },
         "Could not unmap datasegment scaled via RPC, it doesn't exist or wasn't mapped"},
        {[](RpcSegmentTest& t) { t.engine.PeerUnmapDataSegment("scaled"); },
         "Could not unmap datasegment scaled via RPC, it doesn't exist or wasn't mapped, but it was mapped "
         "locally, "
         "this is an RPC bug"},
        {[](RpcSegmentTest& t) {
             t.engine.RegisterDataSegment(t.pixels, 1, "scaled", false, false);
             t.engine.RegisterDataSegment(t.pixels, 1, "scaled", false, false);
         },
         "duplicate name 'scaled' in RPC data segment registration"},
        {[](RpcSegmentTest& t) { t.engine.UnregisterDataSegment("scaled"); },
         "RPC unregistering unexisting data segment"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The index goes into the failure text because several cases expect the same message.
        EXPECT_FATAL(cases[i].misuse(*this), cases[i].message) << "case " << i;
    }
}
