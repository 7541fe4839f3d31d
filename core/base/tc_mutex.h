// The program's recursive lock with owner and serial number, its registry of live
// locks, and the three process-wide locks.
#pragma once

#include <cstdint>

#include "core/base/tc_string.h"
#include "platform/recursive_lock.h"

struct tsRegistryEntry {
    void* object;
    int kind;  // 2 for a lock
};

class tcMutex {
  public:
    tcMutex();
    virtual ~tcMutex();
    tcMutex(const tcMutex&) = delete;
    tcMutex& operator=(const tcMutex&) = delete;

    void lock();
    void unlock();

    virtual tcString id_text() const;
    virtual tcString name_text() const;
    virtual tcString owner_text() const;

    uint32_t owner() const { return m_section.owning_thread(); }
    uint32_t id() const { return m_id; }

  private:
    uint32_t m_id;
    tcRecursiveLock m_section;
    tsRegistryEntry m_entry;
};

// Holds a tcMutex for a scope.
class tcMutexLocker {
  public:
    explicit tcMutexLocker(tcMutex& m) : m_mutex(m) { m_mutex.lock(); }
    ~tcMutexLocker() { m_mutex.unlock(); }
    tcMutexLocker(const tcMutexLocker&) = delete;
    tcMutexLocker& operator=(const tcMutexLocker&) = delete;

  private:
    tcMutex& m_mutex;
};

void mutex_registry_add(tsRegistryEntry* entry);
void mutex_registry_remove(tsRegistryEntry* entry);
int mutex_registry_count();
tsRegistryEntry* mutex_registry_at(int index);

// Process-wide locks; function-local statics so they exist before any other static needs them.
tcMutex& global_settings_lock();
tcMutex& global_globals_lock();
tcMutex& global_xml_data_lock();
#define g_settings_lock (global_settings_lock())
#define g_globals_lock (global_globals_lock())
#define g_xml_data_lock (global_xml_data_lock())
