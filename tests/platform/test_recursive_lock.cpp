/*
 * Checks that a lock entered twice by one thread stays held until its second leave, refusing
 * another thread's try_enter meanwhile, and that thread numbers are non-zero, stable within a
 * thread and different between two running ones.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/recursive_lock.h"

TEST(RecursiveLock, ReentersAndReportsOwner) {
    tcRecursiveLock l;
    l.enter();
    l.enter();
    EXPECT_EQ(l.owning_thread(), tcRecursiveLock::current_thread_number());
    bool other_got_it = true;
    std::thread t([&] { other_got_it = l.try_enter(); });
    t.join();
    EXPECT_FALSE(other_got_it);
    l.leave();
    // One of two enters is undone, so an owner must remain.
    EXPECT_NE(l.owning_thread(), 0u);
    l.leave();
    EXPECT_EQ(l.owning_thread(), 0u);
    std::thread u([&] {
        other_got_it = l.try_enter();
        if (other_got_it) l.leave();
    });
    u.join();
    EXPECT_TRUE(other_got_it);
}

TEST(RecursiveLock, ThreadNumbersDiffer) {
    uint32_t mine = tcRecursiveLock::current_thread_number();
    uint32_t theirs = 0;
    std::thread t([&] { theirs = tcRecursiveLock::current_thread_number(); });
    t.join();
    EXPECT_NE(mine, theirs);
    EXPECT_NE(theirs, 0u);
    EXPECT_EQ(mine, tcRecursiveLock::current_thread_number());
}
