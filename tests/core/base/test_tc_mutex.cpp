/*
 * Tests a recursive mutex: its owner value is nonzero while a thread holds it, it keeps threads
 * apart, and it enrols in a process-wide registry. The registry test counts from the size it
 * finds, while the serial number test needs to construct its locks before any others exist.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/base/tc_mutex.h"

// Runs first in this program (gtest keeps file order), so no lock exists yet.
TEST(TcMutex, SerialNumbersStartAtOne) {
    tcMutex first;
    tcMutex second;
    EXPECT_EQ(std::string(first.id_text().text()), "1");
    EXPECT_EQ(std::string(second.id_text().text()), "2");
    EXPECT_EQ(std::string(first.name_text().text()), "");
}

TEST(TcMutex, OwnerFollowsRecursion) {
    tcMutex m;
    EXPECT_EQ(m.owner(), 0u);
    m.lock();
    m.lock();
    // Taken at depth two, so the value must survive one unlock; the second brings it back to 0.
    uint32_t me = m.owner();
    EXPECT_NE(me, 0u);
    m.unlock();
    EXPECT_EQ(m.owner(), me);
    m.unlock();
    EXPECT_EQ(m.owner(), 0u);
    EXPECT_EQ(std::string(m.owner_text().text()), "owner: 0");
}

TEST(TcMutex, OwnerIsTheOtherThreadWhileItHolds) {
    tcMutex m;
    // Stage 1 says the worker holds the lock, and stage 2 lets it go. Without this handshake
    // owner() could be read too early or too late.
    std::atomic<int> stage{0};
    std::thread t([&] {
        m.lock();
        stage = 1;
        while (stage != 2) std::this_thread::yield();
        m.unlock();
    });
    while (stage != 1) std::this_thread::yield();
    uint32_t other = m.owner();
    EXPECT_NE(other, 0u);
    stage = 2;
    t.join();
    EXPECT_EQ(m.owner(), 0u);
    m.lock();
    EXPECT_NE(m.owner(), other);
    EXPECT_NE(m.owner(), 0u);
    m.unlock();
}

TEST(TcMutex, ExcludesOtherThreads) {
    tcMutex m;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            // Two lockers on one mutex in one thread deadlock unless it is recursive.
            tcMutexLocker outer(m);
            tcMutexLocker inner(m);
            ++counter;
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 40000);
}

TEST(TcMutex, RegistryKeepsOrderWhenOneGoes) {
    int base = mutex_registry_count();
    auto* a = new tcMutex;
    auto* b = new tcMutex;
    auto* c = new tcMutex;
    ASSERT_EQ(mutex_registry_count(), base + 3);
    // Removing the middle entry moves c from base + 2 to base + 1.
    delete b;
    ASSERT_EQ(mutex_registry_count(), base + 2);
    EXPECT_EQ(mutex_registry_at(base)->object, a);
    EXPECT_EQ(mutex_registry_at(base + 1)->object, c);
    EXPECT_EQ(mutex_registry_at(base)->kind, 2);
    delete a;
    delete c;
    EXPECT_EQ(mutex_registry_count(), base);
}

TEST(TcMutex, ProcessWideLocksExist) {
    g_settings_lock.lock();
    g_globals_lock.lock();
    g_xml_data_lock.lock();
    EXPECT_NE(g_settings_lock.id(), g_globals_lock.id());
    g_xml_data_lock.unlock();
    g_globals_lock.unlock();
    g_settings_lock.unlock();
}
