// One preset's 457 parameter values: typed access by id, value and name texts, change notices
// and the three checksums by which presets are compared with the processor.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/map_type.h"
#include "core/tc_string.h"

struct PSET_SUM;

// What a change asks for; passed through unchanged to the change callback.
enum : int {
    NOTIFY_NONE = 0,    // nothing further (a whole preset received)
    NOTIFY_DEVICE = 2,  // send the value to the processor (the user changed it)
    NOTIFY_GUI = 3,     // the processor reported it: redraw
    NOTIFY_BOTH = 4,    // both (file loads, settings copies)
};

// Text given for a value of an id that no dictionary knows, and for such an id's name.
extern const char* const MODEL_UNKNOWN_VALUE_TEXT;  // "????????"
extern const char* const MODEL_UNKNOWN_NAME_TEXT;   // "???"

// Copies text into a caller's buffer of size bytes, cut to size - 1 bytes and always terminated;
// a size of 0 writes nothing. Shared by the preset and the device-wide settings.
void model_text_to_buf(const tcString& text, char* buf, size_t size);

// Called with the settings' lock held, on the thread that made the change.
typedef void (*SETTINGS_CHANGE_CALLBACK)(void* user, uint16_t id, uint16_t slot, int kind);

// A preset by parameter id. Every typed accessor (but float_to_raw) holds the process-wide
// settings lock while it runs; a setter that really changed a value calls the change callback,
// still under that lock.
class tcSettings {
  public:
    explicit tcSettings(SETTINGS_CHANGE_CALLBACK callback = nullptr, void* user = nullptr, uint16_t slot = 0);
    virtual ~tcSettings();
    tcSettings(const tcSettings&) = delete;
    tcSettings& operator=(const tcSettings&) = delete;

    virtual void text_to_buf(uint16_t id, char* buf, size_t size) const;
    // The text of a raw value; "????????" for an unknown id.
    virtual tcString value_text(uint16_t id, uint32_t raw) const;
    virtual tcString current_text(uint16_t id) const;
    virtual void name_to_buf(uint16_t id, char* buf, size_t size) const;
    // "???" for an unknown id.
    virtual tcString name_text(uint16_t id) const;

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

    virtual MAP_TYPE* find_map(uint16_t id) const;
    virtual MAP_FLOAT* find_float(uint16_t id) const = 0;
    virtual MAP_INT* find_int(uint16_t id) const = 0;
    virtual MAP_BOOL* find_bool(uint16_t id) const = 0;

    // Raw values: a float's step index, an int's value, a bool's 0 or 1; all clamped.
    void set_raw(uint16_t id, uint32_t raw, int kind);
    uint32_t get_raw(uint16_t id) const;
    uint32_t get_raw_min(uint16_t id) const;
    uint32_t get_raw_max(uint16_t id) const;  // 255 for an unknown id

    // Only a float parameter takes a float; any other id is left alone.
    void set_float(uint16_t id, float value, int kind);
    // The step a value quantises to; 0 for an id that is no float parameter. Takes no lock.
    uint32_t float_to_raw(uint16_t id, float value) const;
    float get_float(uint16_t id) const;
    float get_float_default(uint16_t id) const;
    float get_float_min(uint16_t id) const;
    float get_float_max(uint16_t id) const;

    // Serves ints and bools (a bool takes value != 0 and reads 0 or 1).
    void set_int(uint16_t id, uint32_t value, int kind);
    uint32_t get_int(uint16_t id) const;
    uint32_t get_int_default(uint16_t id) const;  // ints only
    uint32_t get_int_min(uint16_t id) const;
    uint32_t get_int_max(uint16_t id) const;

    void set_bool(uint16_t id, uint8_t value, int kind);
    uint8_t get_bool(uint16_t id) const;
    uint8_t get_bool_default(uint16_t id) const;

    // Every value takes other's, straight into the value objects: no notice, and only the reads
    // from other take the lock.
    void assign(const tcSettings& other);

    uint16_t slot() const { return m_slot; }

  protected:
    // Calls the change callback, when one is installed.
    void notify(uint16_t id, int kind) const;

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
