// Per-value change flags of the preset parameters and of the device-wide settings: a change only
// marks its id, and a later walk handles every marked id once.
#pragma once

#include <cstdint>

#include "core/base/tc_mutex.h"
#include "core/model/param_dict.h"

// Lock order: a caller may hold the settings or globals lock when it reaches a flag set, never the
// reverse; nothing here calls out while holding the set's own lock.
//
// Consumer pattern: walk the dictionary; for each id that tests set, clear it first, then read and
// handle the current value. A change that lands after the clear marks the id again for the next walk.
class SETTINGS_FLAGS {
  public:
    SETTINGS_FLAGS();
    virtual ~SETTINGS_FLAGS();
    SETTINGS_FLAGS(const SETTINGS_FLAGS&) = delete;
    SETTINGS_FLAGS& operator=(const SETTINGS_FLAGS&) = delete;

    // Each does nothing (or answers 0) for an id that is no parameter.
    void set(uint16_t id);
    void clear(uint16_t id);
    int test(uint16_t id) const;
    // Clears every flag at once; the number that were set.
    int clear_all();

  private:
    mutable tcMutex m_lock;
    uint8_t m_flags[PARAM_DICT_COUNT];
};

class GLOBALS_FLAGS {
  public:
    GLOBALS_FLAGS();
    virtual ~GLOBALS_FLAGS();
    GLOBALS_FLAGS(const GLOBALS_FLAGS&) = delete;
    GLOBALS_FLAGS& operator=(const GLOBALS_FLAGS&) = delete;

    // Each does nothing (or answers 0) for an id that is no device-wide setting.
    void set(uint16_t id);
    void clear(uint16_t id);
    int test(uint16_t id) const;
    // Clears every flag at once; the number that were set.
    int clear_all();

  private:
    mutable tcMutex m_lock;
    uint8_t m_flags[GLOBAL_DICT_COUNT];
};
