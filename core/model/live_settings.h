// The processor's live slots, each a preset summary and a preset's settings, and the per-slot
// change flags of the live settings.
#pragma once

#include <cstdint>

#include "core/base/tc_mutex.h"
#include "core/model/change_flags.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"

// One program-wide notice of a change in any live slot; runs with the settings lock held.
typedef void (*LIVE_SETTINGS_CALLBACK)(uint16_t id, uint16_t slot, int kind);

struct LIVE_SLOT {
    PSET_SUM* record;
    SETTINGS* settings;
};

// The change callback of every live slot's settings: forwards to the owning tcLiveSettings' callback.
void live_settings_notify(void* user, uint16_t id, uint16_t slot, int kind);

// The slots' values are guarded by the settings lock. The summary records are written on the link
// thread and read on the GUI thread, so they are only ever copied in or out under a lock of their own,
// and a reader never sees a half-written record.
class tcLiveSettings {
  public:
    tcLiveSettings(uint16_t slot_count, LIVE_SETTINGS_CALLBACK callback);
    virtual ~tcLiveSettings();
    tcLiveSettings(const tcLiveSettings&) = delete;
    tcLiveSettings& operator=(const tcLiveSettings&) = delete;

    // The slot the control pages and the main window work on; always 0.
    uint16_t current_slot() const { return m_current_slot; }
    uint16_t slot_count() const { return m_slot_count; }
    // The slot's settings, or nullptr for a slot that does not exist.
    SETTINGS* settings(uint16_t slot) const;
    SETTINGS* current_settings() const { return settings(m_current_slot); }

    // -1 for a missing slot, and -1 with nothing stored when the slot's record equals the given one;
    // else the record is taken (PSET_SUM::copy_from) with its lock byte cleared, and the answer is 0:
    // the live preset changed.
    int store_info(uint16_t slot, const PSET_SUM& record);
    // -1 for a missing slot; else the slot's record copied out (PSET_SUM::copy_from), 0.
    int get_info(uint16_t slot, PSET_SUM& record) const;

    // The slot's map version, or -1 for a missing slot.
    int get_map_version(uint16_t slot) const;
    // Stores a map version into the slot's record without a notice; -1 for a missing slot, else 0.
    int set_map_version(uint16_t slot, uint16_t version);
    // Marks a factory preset as tweaked: stores the version only when the record still holds the
    // factory version, in one step. True when it stored.
    bool set_map_version_if_factory(uint16_t slot, uint16_t version);

    // Called by live_settings_notify.
    void forward_notice(uint16_t id, uint16_t slot, int kind) const;

  private:
    bool has_slot(uint16_t slot) const { return slot < m_slot_count; }

    uint16_t m_current_slot;
    LIVE_SETTINGS_CALLBACK m_callback;
    LIVE_SLOT* m_slots;
    uint16_t m_slot_count;
    mutable tcMutex m_record_lock;  // taken alone, never while calling out
};

// One change-flag set per slot: the program keeps one holder toward the processor and one toward the
// windows, each with one slot, so only the current live slot is ever sent or redrawn.
class tcLiveSettingsDirty {
  public:
    explicit tcLiveSettingsDirty(uint16_t slot_count);
    virtual ~tcLiveSettingsDirty();
    tcLiveSettingsDirty(const tcLiveSettingsDirty&) = delete;
    tcLiveSettingsDirty& operator=(const tcLiveSettingsDirty&) = delete;

    // Marks the id in the slot's set; nothing for a slot that has no set.
    void set(uint16_t slot, uint16_t id);
    // 0 for a slot that has no set.
    int test(uint16_t slot, uint16_t id) const;
    void clear(uint16_t slot, uint16_t id);
    // Clears every flag of every slot; the number that were set.
    int clear_all();
    // The slot's set, or nullptr.
    SETTINGS_FLAGS* flags(uint16_t slot) const;
    uint16_t slot_count() const { return m_slot_count; }

  private:
    SETTINGS_FLAGS* m_flags;
    uint16_t m_slot_count;
};
