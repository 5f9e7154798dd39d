#include "image/critsect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

TEST(CriticalSection, KeepsTwoThreadsOutOfEachOther) {
    // A read-modify-write with a pause in the middle loses updates unless the lock serialises it.
    constexpr int kRounds = 100000;
    CriticalSection cs;
    volatile int counter = 0;
    auto work = [&] {
        for (int i = 0; i < kRounds; i++) {
            CriticalSectionLocker hold(cs);
            const int v = counter;
            if ((i & 1023) == 0) std::this_thread::yield();
            counter = v + 1;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 2 * kRounds);
}

TEST(CriticalSection, IsRecursiveAndHeldUntilTheLastLeave) {
    CriticalSection cs;
    std::atomic<bool> entered{false};
    cs.Enter();
    cs.Enter(); // the same thread may take it again
    cs.Leave();
    std::thread other([&] {
        CriticalSectionLocker hold(cs);
        entered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered) << "another thread got in while the lock was still held once";
    cs.Leave();
    other.join();
    EXPECT_TRUE(entered);
}
