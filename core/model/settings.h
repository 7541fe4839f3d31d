// One preset's 457 parameter values: typed access by id, value and name texts, change notices
// and the three checksums by which presets are compared with the processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/tc_string.h"
#include "core/model/map_type.h"
#include "core/model/typed_values.h"

struct PSET_SUM;

// What a change asks for; passed through unchanged to the change callback.
enum : int {
    NOTIFY_NONE = 0,    // nothing further (a whole preset received)
    NOTIFY_DEVICE = 2,  // send the value to the processor (the user changed it)
    NOTIFY_GUI = 3,     // the processor reported it: redraw
    NOTIFY_BOTH = 4,    // both (file loads, settings copies)
};

// Called with the settings' lock held, on the thread that made the change.
typedef void (*SETTINGS_CHANGE_CALLBACK)(void* user, uint16_t id, uint16_t slot, int kind);

// A preset by parameter id. Every typed accessor (but float_to_raw) holds the process-wide
// settings lock while it runs; a setter that really changed a value calls the change callback,
// still under that lock. Int accessors serve bools too.
class tcSettings : public tcTypedValues {
  public:
    explicit tcSettings(SETTINGS_CHANGE_CALLBACK callback = nullptr, void* user = nullptr, uint16_t slot = 0);
    ~tcSettings() override;

    // Each feeds the raw values of its group, in dictionary order, four bytes least significant
    // first, into one CRC-32; count is the number of values fed.
    virtual void crc_follow_io(uint32_t& crc, uint32_t& count) const;  // Follow I/O and not Secret
    virtual void crc_secret(uint32_t& crc, uint32_t& count) const;     // Secret
    virtual void crc_other(uint32_t& crc, uint32_t& count) const;      // neither
    // The three checksums and counts into a summary record's fields.
    void store_checksums(PSET_SUM& sum) const;

    // Every parameter that param_copy_filter (id, flags) passes back to its default; no notice.
    virtual void reset_all(uint32_t flags);
    // The ten Tweekers back to their default, each followed by a notice whether it changed or not.
    virtual void reset_tweakers(int kind);

    // Every value takes other's, straight into the value objects: no notice, and only the reads
    // from other take the lock.
    void assign(const tcSettings& other);

    uint16_t slot() const { return m_slot; }

  protected:
    // Calls the change callback, when one is installed.
    void notify(uint16_t id, int kind) const override;

  private:
    SETTINGS_CHANGE_CALLBACK m_callback;
    void* m_user;
    uint16_t m_slot;
};

// The one implementation: one owned value object per dictionary row.
class SETTINGS : public tcSettings {
  public:
    explicit SETTINGS(SETTINGS_CHANGE_CALLBACK callback = nullptr, void* user = nullptr, uint16_t slot = 0);
    ~SETTINGS() override;

    // Builds every value at its default (again, when called twice); no notice.
    void init();

    tcString value_text(uint16_t id, uint32_t raw) const override;
    tcString current_text(uint16_t id) const override;
    void reset_all(uint32_t flags) override;
    void reset_tweakers(int kind) override;
    MAP_FLOAT* find_float(uint16_t id) const override;
    MAP_INT* find_int(uint16_t id) const override;
    MAP_BOOL* find_bool(uint16_t id) const override;

  private:
    MAP_TYPE* value_at(uint16_t id) const;
    void free_values();

    MAP_TYPE** m_values;  // one per PARAM_DICT row, in table order
};

// Copies every parameter that param_copy_filter (id, flags) passes, with NOTIFY_BOTH on each value
// that changes. -1, copying nothing, for a missing side or flags with bit 0 set; else 0.
int settings_copy(tcSettings* dest, const tcSettings* source, uint32_t flags);
