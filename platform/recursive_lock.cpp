#include "platform/recursive_lock.h"

uint32_t tcRecursiveLock::current_thread_number() {
    static std::atomic<uint32_t> next{1};
    thread_local uint32_t number = next.fetch_add(1);
    return number;
}

void tcRecursiveLock::enter() {
    m_mutex.lock();
    ++m_depth;
    m_owner.store(current_thread_number(), std::memory_order_relaxed);
}

bool tcRecursiveLock::try_enter() {
    if (!m_mutex.try_lock()) return false;
    ++m_depth;
    m_owner.store(current_thread_number(), std::memory_order_relaxed);
    return true;
}

void tcRecursiveLock::leave() {
    // The owner is cleared while still inside, so no other thread's record is overwritten.
    if (--m_depth == 0) m_owner.store(0, std::memory_order_relaxed);
    m_mutex.unlock();
}
