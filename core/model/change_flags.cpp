/*
 * Turns an id into its dictionary row and keeps one byte per row, so marking an id twice leaves a
 * single mark. The two classes share no state: each guards its own array with its own lock, and an
 * id without a row is dropped before that lock is taken.
 */
#include "core/model/change_flags.h"

#include <cstring>

namespace {

// Takes no lock itself, so the caller must hold the one that guards the array. Flags {1, 0, 1}
// return 2 and end as zeros.
int clear_flags(uint8_t* flags, int count) {
    int cleared = 0;
    for (int i = 0; i < count; ++i) {
        cleared += flags[i] ? 1 : 0;
        flags[i] = 0;
    }
    return cleared;
}

}  // namespace

SETTINGS_FLAGS::SETTINGS_FLAGS() { std::memset(m_flags, 0, sizeof m_flags); }

SETTINGS_FLAGS::~SETTINGS_FLAGS() = default;

void SETTINGS_FLAGS::set(uint16_t id) {
    const int index = param_index(id);
    if (index < 0 || index >= PARAM_DICT_COUNT) return;
    tcMutexLocker hold(m_lock);
    m_flags[index] = 1;
}

void SETTINGS_FLAGS::clear(uint16_t id) {
    const int index = param_index(id);
    if (index < 0 || index >= PARAM_DICT_COUNT) return;
    tcMutexLocker hold(m_lock);
    m_flags[index] = 0;
}

int SETTINGS_FLAGS::test(uint16_t id) const {
    const int index = param_index(id);
    if (index < 0 || index >= PARAM_DICT_COUNT) return 0;
    tcMutexLocker hold(m_lock);
    return m_flags[index];
}

int SETTINGS_FLAGS::clear_all() {
    tcMutexLocker hold(m_lock);
    return clear_flags(m_flags, PARAM_DICT_COUNT);
}

GLOBALS_FLAGS::GLOBALS_FLAGS() { std::memset(m_flags, 0, sizeof m_flags); }

GLOBALS_FLAGS::~GLOBALS_FLAGS() = default;

void GLOBALS_FLAGS::set(uint16_t id) {
    const int index = globals_index(id);
    if (index < 0 || index >= GLOBAL_DICT_COUNT) return;
    tcMutexLocker hold(m_lock);
    m_flags[index] = 1;
}

void GLOBALS_FLAGS::clear(uint16_t id) {
    const int index = globals_index(id);
    if (index < 0 || index >= GLOBAL_DICT_COUNT) return;
    tcMutexLocker hold(m_lock);
    m_flags[index] = 0;
}

int GLOBALS_FLAGS::test(uint16_t id) const {
    const int index = globals_index(id);
    if (index < 0 || index >= GLOBAL_DICT_COUNT) return 0;
    tcMutexLocker hold(m_lock);
    return m_flags[index];
}

// Counting and clearing happen under one hold, so a set from another thread is either counted here
// or stays marked afterwards.
int GLOBALS_FLAGS::clear_all() {
    tcMutexLocker hold(m_lock);
    return clear_flags(m_flags, GLOBAL_DICT_COUNT);
}
