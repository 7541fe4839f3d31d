/*
 * Implements a lock that gives itself a serial number and stays listed in a process-wide registry
 * for as long as it lives. The constructor adds the lock's entry, the destructor takes it out, and
 * lock and unlock only forward to m_section. The registry functions guard the list with its own
 * std::mutex, held for one call at a time.
 */
#include "core/base/tc_mutex.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {
struct tsMutexRegistry {
    std::mutex lock;  // a plain lock: locks may be made on any thread
    std::vector<tsRegistryEntry*> entries;
};

tsMutexRegistry& registry() {
    static tsMutexRegistry* r = new tsMutexRegistry;  // outlives every static lock
    return *r;
}

std::atomic<uint32_t>& serial_counter() {
    static std::atomic<uint32_t> counter{0};
    return counter;
}
}  // namespace

// Stores the pointer only: the entry stays the caller's and must be removed before it is
// destroyed.
void mutex_registry_add(tsRegistryEntry* entry) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    r.entries.push_back(entry);
}

void mutex_registry_remove(tsRegistryEntry* entry) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Later entries move down one index after the erase; an entry that is not listed changes
    // nothing.
    for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
        if (*it == entry) {
            r.entries.erase(it);
            return;
        }
    }
}

int mutex_registry_count() {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    return static_cast<int>(r.entries.size());
}

tsRegistryEntry* mutex_registry_at(int index) {
    auto& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // The count may have changed since the caller asked for it, so an index past the end gives
    // null.
    if (index < 0 || index >= static_cast<int>(r.entries.size())) return nullptr;
    return r.entries[index];
}

// fetch_add returns the value before the addition, so the first lock gets id 1 and the second id
// 2.
tcMutex::tcMutex() : m_id(serial_counter().fetch_add(1) + 1), m_entry{this, 2} {
    mutex_registry_add(&m_entry);
}

tcMutex::~tcMutex() { mutex_registry_remove(&m_entry); }

void tcMutex::lock() { m_section.enter(); }

void tcMutex::unlock() { m_section.leave(); }

tcString tcMutex::id_text() const { return tcString().format("%u", m_id); }

tcString tcMutex::name_text() const { return tcString(""); }

tcString tcMutex::owner_text() const { return tcString().format("owner: %u", owner()); }

tcMutex& global_settings_lock() {
    static tcMutex lock;
    return lock;
}

tcMutex& global_globals_lock() {
    static tcMutex lock;
    return lock;
}

tcMutex& global_xml_data_lock() {
    static tcMutex lock;
    return lock;
}
