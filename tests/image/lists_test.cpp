/*
 * Exercises an untyped pointer list, a typed list that deletes its items, and a growable array
 * whose count the caller advances. Tables of cases run each operation on a freshly filled list and
 * compare what is left, while RecordingList catches what the delete operations pass to the
 * DeleteItem hook. Small integers cast to pointers serve as items where nothing dereferences them;
 * Counted objects are used where destruction itself is measured. Their counter is static and
 * outlives a test, so each test that reads it sets it to 0 first.
 */
#include "image/ptrlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Counted {
    static int destroyed;
    int id;
    explicit Counted(int i) : id(i) {}
    ~Counted() { destroyed++; }
};
int Counted::destroyed = 0;

// Records what the Delete operations hand to the hook.
class RecordingList : public PtrList {
public:
    std::vector<void*> deleted;
    void DeleteItem(void* item) override { deleted.push_back(item); }
};

// The result is only stored and compared, so it need not point at anything.
void* P(uintptr_t v) {
    return reinterpret_cast<void*>(v);
}

std::vector<void*> Entries(const PtrList& l) {
    std::vector<void*> v;
    for (u32 i = 0; i < l.Count(); i++) v.push_back(l[i]);
    return v;
}

} // namespace

TEST(PtrList, GrowsBy256AndKeepsItsEntries) {
    PtrList l;
    EXPECT_EQ(l.Capacity(), 0u);
    for (uintptr_t i = 1; i <= 256; i++) {
        ASSERT_EQ(l.Append(P(i)), u32(i));
        ASSERT_EQ(l.Capacity(), 256u) << "after " << i;
    }
    // The array is full at 256 entries, so this one forces the step to 512; the loop below checks
    // that the older entries survived the growth.
    EXPECT_EQ(l.Add(P(257)), 257u);
    EXPECT_EQ(l.Capacity(), 512u);
    for (u32 i = 0; i < 257; i++) ASSERT_EQ(l[i], P(i + 1));
}

TEST(PtrList, RemoveAtOnAFullListStaysInsideTheArray) {
    PtrList l;
    for (uintptr_t i = 1; i <= 256; i++) l.Append(P(i));
    ASSERT_EQ(l.Count(), l.Capacity());
    l.RemoveAt(0);
    // Entries are now P(2) to P(256), so index 254 is the last and removing it leaves P(255) at
    // index 253. No spare slot followed the last entry at the start, so a shift one entry too long
    // would read past the array.
    l.RemoveAt(254);
    EXPECT_EQ(l.Count(), 254u);
    EXPECT_EQ(l[0], P(2));
    EXPECT_EQ(l[253], P(255));
}

TEST(PtrList, ReserveRoundsUpToMultiplesOf256AndNeverShrinks) {
    struct Step {
        u32 n, capacity;
    } steps[] = {{0, 0}, {1, 256}, {256, 256}, {513, 768}, {100, 768}, {1024, 1024}};
    PtrList l;
    l.Append(P(7));
    l.Clear(); // keeps the array
    EXPECT_EQ(l.Count(), 0u);
    EXPECT_EQ(l.Capacity(), 256u);
    PtrList fresh;
    // The steps share one list, so their order matters: 513 rounds up to 3 * 256 = 768, and the
    // later request for 100 must leave 768 in place.
    for (const Step& s : steps) {
        ASSERT_TRUE(fresh.Reserve(s.n));
        EXPECT_EQ(fresh.Capacity(), s.capacity) << s.n;
    }
}

TEST(PtrList, FindFromAStartIndex) {
    PtrList l;
    for (uintptr_t v : {10, 20, 30, 40, 20}) l.Append(P(v));
    // The search includes the start index: 20 from 1 is found at 1, from 3 at 4. A start at or
    // beyond the count of 5 gives -1.
    struct Case {
        uintptr_t item;
        u32 start;
        i32 index;
    } cases[] = {{20, 0, 1}, {20, 1, 1}, {20, 3, 4}, {20, 5, -1}, {10, 1, -1}, {99, 0, -1}, {40, 9, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(l.Find(P(c.item), c.start), c.index) << c.item << " from " << c.start;
}

TEST(PtrList, RemoveOperationsShiftAndNeverDelete) {
    struct Case {
        const char* name;
        void (*op)(RecordingList&);
        std::vector<uintptr_t> left;
    } cases[] = {
        {"RemoveAt first", [](RecordingList& l) { l.RemoveAt(0); }, {2, 3, 2, 4}},
        {"RemoveAt middle", [](RecordingList& l) { l.RemoveAt(2); }, {1, 2, 2, 4}},
        {"RemoveAt last", [](RecordingList& l) { l.RemoveAt(4); }, {1, 2, 3, 2}},
        {"Remove first match only", [](RecordingList& l) { l.Remove(P(2)); }, {1, 3, 2, 4}},
        {"Remove absent", [](RecordingList& l) { l.Remove(P(9)); }, {1, 2, 3, 2, 4}},
        {"RemoveAll", [](RecordingList& l) { l.RemoveAll(P(2)); }, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        RecordingList l;
        for (uintptr_t v : {1, 2, 3, 2, 4}) l.Append(P(v));
        c.op(l);
        std::vector<void*> left;
        for (uintptr_t v : c.left) left.push_back(P(v));
        EXPECT_EQ(Entries(l), left) << c.name;
        EXPECT_TRUE(l.deleted.empty()) << c.name;
    }
}

TEST(PtrList, DeleteOperationsCallTheHookOncePerItem) {
    struct Case {
        const char* name;
        void (*op)(RecordingList&);
        // Deleting 2 drops both of its entries but calls the hook once, since a second call would
        // free the same item twice in an owning list. Item 9 is not listed, yet still reaches the
        // hook. DeleteAll reports items in order of first appearance.
        std::vector<uintptr_t> left, deleted;
    } cases[] = {
        {"DeleteAt", [](RecordingList& l) { l.DeleteAt(1); }, {1, 3, 2, 4}, {2}},
        {"Delete a twice-listed item", [](RecordingList& l) { l.Delete(P(2)); }, {1, 3, 4}, {2}},
        {"Delete an unlisted item", [](RecordingList& l) { l.Delete(P(9)); }, {1, 2, 3, 2, 4}, {9}},
        {"DeleteAll", [](RecordingList& l) { l.DeleteAll(); }, {}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        RecordingList l;
        for (uintptr_t v : {1, 2, 3, 2, 4}) l.Append(P(v));
        c.op(l);
        std::vector<void*> left, deleted;
        for (uintptr_t v : c.left) left.push_back(P(v));
        for (uintptr_t v : c.deleted) deleted.push_back(P(v));
        EXPECT_EQ(Entries(l), left) << c.name;
        EXPECT_EQ(l.deleted, deleted) << c.name;
    }
}

TEST(PtrList, DestructorLeavesTheItemsAlone) {
    Counted::destroyed = 0;
    Counted a(1), b(2);
    {
        PtrList l;
        l.Append(&a);
        l.Append(&b);
    }
    // Read while a and b are alive, because their own destruction at the end of the test raises
    // the count too.
    EXPECT_EQ(Counted::destroyed, 0);
}

TEST(DynList, DeletesEachItemOnceHoweverOftenListed) {
    Counted::destroyed = 0;
    DynList<Counted> l;
    Counted* twice = new Counted(1);
    l.Append(twice);
    l.Append(new Counted(2));
    l.Append(twice);
    EXPECT_EQ(l[1]->id, 2);
    l.DeleteAll();
    EXPECT_EQ(Counted::destroyed, 2);
    EXPECT_EQ(l.Count(), 0u);
}

TEST(DynList, DestructorDeletesTheItems) {
    Counted::destroyed = 0;
    {
        DynList<Counted> l;
        Counted* twice = new Counted(1);
        l.Append(twice);
        l.Append(twice);
        l.Append(new Counted(2));
        l.Append(new Counted(3));
        // Destroys id 2 and shifts id 3 down to index 2. The list's destructor then has ids 1 and
        // 3 left, with id 1 listed twice, which makes 3 in total.
        l.DeleteAt(2);
        EXPECT_EQ(Counted::destroyed, 1);
        EXPECT_EQ(l.Get(2)->id, 3);
    }
    EXPECT_EQ(Counted::destroyed, 3);
}

TEST(DynArray, GrowsByDoublingFrom64AndKeepsTheCount) {
    struct Step {
        u32 n, capacity;
        bool moved;
    } steps[] = {{100, 128, true}, {50, 128, false}, {128, 128, false}, {129, 256, true}, {1000, 1024, true}};
    DynArray<i32> a;
    EXPECT_EQ(a.data, nullptr);
    for (const Step& s : steps) {
        const i32* old = a.data;
        ASSERT_TRUE(a.SetListSize(s.n));
        EXPECT_EQ(a.capacity, s.capacity) << s.n;
        EXPECT_EQ(a.data != old, s.moved) << s.n;
        // Fill up to the new capacity's first half; the count never moves on its own.
        const u32 before = a.count;
        // The bound is half the request: 50 entries after the first step, none added for the
        // request of 50, 500 at the end. Each value follows from its index, so an element lost or
        // shifted by a move shows up.
        for (u32 i = a.count; i < s.n / 2; i++) a.data[a.count++] = i32(i * 3 + 1);
        ASSERT_GE(a.count, before);
        for (u32 i = 0; i < a.count; i++) ASSERT_EQ(a[i], i32(i * 3 + 1)) << "after " << s.n;
    }
    DynArray<i32> small;
    ASSERT_TRUE(small.SetListSize(1));
    EXPECT_EQ(small.capacity, 64u);
    EXPECT_EQ(small.count, 0u);
}

TEST(DynArray, CopyIsBytewiseAndSizedByTheCount) {
    struct Pixel {
        u8 r, g, b;
        u16 tag;
    };
    DynArray<Pixel> src;
    ASSERT_TRUE(src.SetListSize(70));
    for (u32 i = 0; i < 70; i++) src.data[src.count++] = {u8(i), u8(i * 2), u8(255 - i), u16(i * 1000)};
    DynArray<Pixel> dst;
    ASSERT_TRUE(dst.Copy(src));
    EXPECT_EQ(dst.count, 70u);
    EXPECT_EQ(dst.capacity, 128u);
    EXPECT_NE(dst.data, src.data);
    for (u32 i = 0; i < 70; i++) {
        ASSERT_EQ(dst[i].b, u8(255 - i));
        ASSERT_EQ(dst[i].tag, u16(i * 1000));
    }
    DynArray<Pixel> none;
    ASSERT_TRUE(dst.Copy(none)); // an empty source empties the copy but keeps its block
    EXPECT_EQ(dst.count, 0u);
    EXPECT_EQ(dst.capacity, 128u);
    ASSERT_TRUE(src.Copy(src));
    EXPECT_EQ(src.count, 70u);
    // 69 * 1000 wraps to 3464 in 16 bits; the cast wraps the expected value the same way.
    EXPECT_EQ(src[69].tag, u16(69000));
}

TEST(DynArray, ImpossibleSizeFailsAndChangesNothing) {
    // At 1 MiB an element, 0x80000001 elements need about 2^51 bytes, which the allocation is
    // expected to refuse.
    struct Big {
        u8 bytes[1 << 20];
    };
    DynArray<Big> a;
    ASSERT_TRUE(a.SetListSize(1));
    Big* data = a.data;
    // Above 2^31 elements doubling from 64 passes what a u32 capacity holds; the request must still end.
    EXPECT_FALSE(a.SetListSize(0x80000001u));
    EXPECT_EQ(a.data, data);
    EXPECT_EQ(a.capacity, 64u);

    // With one-byte elements the block can exist: the capacity must then be the exact request,
    // not a doubling that wrapped to 0 in 32 bits.
    DynArray<u8> bytes;
    if (bytes.SetListSize(0x80000001u)) {
        EXPECT_EQ(bytes.capacity, 0x80000001u);
        bytes.data[0x80000000u] = 1;
    } else {
        EXPECT_EQ(bytes.data, nullptr);
        EXPECT_EQ(bytes.capacity, 0u);
    }
}
