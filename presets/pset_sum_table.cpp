/*
 * Holds two records per slot under one mutex: the current one and the one last reported. Received
 * records, names, locks and clearing go to both, while store changes only the current one, so
 * restore_reported can undo a store and still keep a name or lock set since. Slots outside the
 * table are ignored by the setters.
 */
#include "presets/pset_sum_table.h"

#include <cstring>

#include "core/model/settings.h"

namespace {

void zero_record(PSET_SUM& record) { std::memset(static_cast<void*>(&record), 0, sizeof(record)); }

bool valid_slot(uint16_t slot) { return slot < PSET_TABLE_SIZE; }

}  // namespace

PSET_SUM_TABLE::PSET_SUM_TABLE() {
    for (PSET_SUM& record : m_records) zero_record(record);
    for (PSET_SUM& record : m_reported) zero_record(record);
}

void PSET_SUM_TABLE::set_name(uint16_t slot, const char* name) {
    if (!valid_slot(slot)) return;
    // The field is prepared before locking, so the lock covers only the two copies.
    char field[PSET_NAME_SIZE];
    pset_set_name(field, name);
    std::lock_guard<std::mutex> guard(m_lock);
    std::memcpy(m_records[slot].name, field, PSET_NAME_SIZE);
    std::memcpy(m_reported[slot].name, field, PSET_NAME_SIZE);
}

void PSET_SUM_TABLE::store(uint16_t slot, const tcSettings& settings, const PSET_SUM& source) {
    if (!valid_slot(slot)) return;
    // Built outside the lock: the checksums take the settings lock, which is never taken inside ours.
    PSET_SUM record;
    zero_record(record);
    record.copy_from(source);
    record.used = 1;
    // Comes after copy_from, so what it writes into the record is not overwritten by the source.
    settings.store_checksums(record);
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[slot] = record;
}

void PSET_SUM_TABLE::clear_range(uint16_t first, uint16_t count) {
    if (!valid_slot(first)) return;
    // The sum is an int and cannot wrap at 16 bits. Starting two slots before the end with a count
    // of 5 clears just those two.
    const int end = first + count < PSET_TABLE_SIZE ? first + count : PSET_TABLE_SIZE;
    std::lock_guard<std::mutex> guard(m_lock);
    for (int slot = first; slot < end; ++slot) {
        zero_record(m_records[slot]);
        zero_record(m_reported[slot]);
    }
}

void PSET_SUM_TABLE::set_lock(uint16_t slot, uint8_t lock) {
    if (!valid_slot(slot)) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[slot].lock = lock;
    m_reported[slot].lock = lock;
}

void PSET_SUM_TABLE::store_received(uint16_t slot, const PSET_SUM& record) {
    if (!valid_slot(slot)) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[slot] = record;
    m_reported[slot] = record;
}

void PSET_SUM_TABLE::clear_all() {
    std::lock_guard<std::mutex> guard(m_lock);
    for (PSET_SUM& record : m_records) zero_record(record);
    for (PSET_SUM& record : m_reported) zero_record(record);
}

void PSET_SUM_TABLE::restore_reported(uint16_t slot) {
    if (!valid_slot(slot)) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_records[slot] = m_reported[slot];
}

bool PSET_SUM_TABLE::get(uint16_t slot, PSET_SUM& out) const {
    if (!valid_slot(slot)) {
        // The output is filled on failure too, so a caller that ignores the result reads zeros.
        zero_record(out);
        return false;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    out = m_records[slot];
    return true;
}

// An invalid slot gives a zeroed record, the same as a cleared slot; use get to tell them apart.
PSET_SUM PSET_SUM_TABLE::record(uint16_t slot) const {
    PSET_SUM out;
    get(slot, out);
    return out;
}

void PSET_SUM_TABLE::snapshot(PSET_SUM (&out)[PSET_TABLE_SIZE]) const {
    // One lock for the whole copy, so the records all belong to the same moment, which a series of
    // get calls would not ensure.
    std::lock_guard<std::mutex> guard(m_lock);
    for (int i = 0; i < PSET_TABLE_SIZE; ++i) out[i] = m_records[i];
}

bool PSET_SUM_TABLE::occupied(uint16_t slot) const {
    if (!valid_slot(slot)) return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_records[slot].used != 0;
}
