/*
 * Keeps a summary record and a settings object for each live slot, and separately a set of change
 * flags per slot. A change in a slot's settings comes back through live_settings_notify to the
 * owner's forward_notice and on to the program's callback. Record updates raise no notice, so
 * callers must act on what the storing methods return.
 */
#include "core/model/live_settings.h"

void live_settings_notify(void* user, uint16_t id, uint16_t slot, int kind) {
    if (user) static_cast<const tcLiveSettings*>(user)->forward_notice(id, slot, kind);
}

tcLiveSettings::tcLiveSettings(uint16_t slot_count, LIVE_SETTINGS_CALLBACK callback)
    : m_current_slot(0), m_callback(callback), m_slots(new LIVE_SLOT[slot_count]), m_slot_count(slot_count) {
    for (uint16_t i = 0; i < m_slot_count; ++i) {
        m_slots[i].record = new PSET_SUM;
        m_slots[i].record->init();
        pset_set_name(m_slots[i].record->name, "Unknown");
        // The object's own address and the slot index go into the callback, so a notice finds its
        // owner and slot; the object must stay in place while its settings live.
        m_slots[i].settings = new SETTINGS(live_settings_notify, this, i);
        m_slots[i].settings->init();
    }
}

tcLiveSettings::~tcLiveSettings() {
    for (uint16_t i = 0; i < m_slot_count; ++i) {
        delete m_slots[i].record;
        delete m_slots[i].settings;
    }
    delete[] m_slots;
}

void tcLiveSettings::forward_notice(uint16_t id, uint16_t slot, int kind) const {
    if (m_callback) m_callback(id, slot, kind);
}

SETTINGS* tcLiveSettings::settings(uint16_t slot) const {
    return has_slot(slot) ? m_slots[slot].settings : nullptr;
}

int tcLiveSettings::store_info(uint16_t slot, const PSET_SUM& record) {
    if (!has_slot(slot)) return -1;
    tcMutexLocker hold(m_record_lock);
    PSET_SUM& mine = *m_slots[slot].record;
    if (mine.equals(record)) return -1;
    mine.copy_from(record);
    // Must follow the copy, which could otherwise overwrite the cleared value.
    mine.lock = PSET_UNLOCKED;
    return 0;
}

int tcLiveSettings::get_info(uint16_t slot, PSET_SUM& record) const {
    if (!has_slot(slot)) return -1;
    tcMutexLocker hold(m_record_lock);
    record.copy_from(*m_slots[slot].record);
    return 0;
}

int tcLiveSettings::get_map_version(uint16_t slot) const {
    if (!has_slot(slot)) return -1;
    tcMutexLocker hold(m_record_lock);
    return m_slots[slot].record->map_version;
}

int tcLiveSettings::set_map_version(uint16_t slot, uint16_t version) {
    if (!has_slot(slot)) return -1;
    tcMutexLocker hold(m_record_lock);
    m_slots[slot].record->map_version = version;
    return 0;
}

bool tcLiveSettings::set_map_version_if_factory(uint16_t slot, uint16_t version) {
    if (!has_slot(slot)) return false;
    // Test and write share one hold of the lock; with a separate get and set, a record stored in
    // between could have its version overwritten.
    tcMutexLocker hold(m_record_lock);
    PSET_SUM& mine = *m_slots[slot].record;
    if (mine.map_version != PSET_MAPVER_FACTORY) return false;
    mine.map_version = version;
    return true;
}

tcLiveSettingsDirty::tcLiveSettingsDirty(uint16_t slot_count)
    : m_flags(new SETTINGS_FLAGS[slot_count]), m_slot_count(slot_count) {}

tcLiveSettingsDirty::~tcLiveSettingsDirty() { delete[] m_flags; }

void tcLiveSettingsDirty::set(uint16_t slot, uint16_t id) {
    if (slot < m_slot_count) m_flags[slot].set(id);
}

int tcLiveSettingsDirty::test(uint16_t slot, uint16_t id) const {
    return slot < m_slot_count ? m_flags[slot].test(id) : 0;
}

void tcLiveSettingsDirty::clear(uint16_t slot, uint16_t id) {
    if (slot < m_slot_count) m_flags[slot].clear(id);
}

int tcLiveSettingsDirty::clear_all() {
    int cleared = 0;
    for (uint16_t slot = 0; slot < m_slot_count; ++slot) cleared += m_flags[slot].clear_all();
    return cleared;
}

SETTINGS_FLAGS* tcLiveSettingsDirty::flags(uint16_t slot) const {
    // Points into the owned array, so it must not be used after this object is destroyed.
    return slot < m_slot_count ? &m_flags[slot] : nullptr;
}
