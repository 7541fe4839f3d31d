// A recursive lock that can report which thread holds it, standing in for the
// Windows critical section.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class tcRecursiveLock {
  public:
    tcRecursiveLock() = default;
    tcRecursiveLock(const tcRecursiveLock&) = delete;
    tcRecursiveLock& operator=(const tcRecursiveLock&) = delete;

    void enter();
    void leave();
    bool try_enter();

    // Small number naming the thread that holds the lock now, 0 when free.
    uint32_t owning_thread() const { return m_owner.load(std::memory_order_relaxed); }

    // Small positive number for the calling thread, stable for its life.
    static uint32_t current_thread_number();

  private:
    std::recursive_mutex m_mutex;
    std::atomic<uint32_t> m_owner{0};
    int m_depth = 0;  // only touched while held
};
