// The typed accessors that a preset's settings and the device-wide settings share: raw, float, int
// and bool reads and writes by id, value and name texts, each under the owner's process-wide lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/tc_string.h"
#include "core/model/map_type.h"

class tcMutex;

// Text given for a value of an id that no dictionary knows, and for such an id's name.
extern const char* const MODEL_UNKNOWN_VALUE_TEXT;  // "????????"
extern const char* const MODEL_UNKNOWN_NAME_TEXT;   // "???"

// Copies text into a caller's buffer of size bytes, cut to size - 1 bytes and always terminated;
// a size of 0 writes nothing.
void model_text_to_buf(const tcString& text, char* buf, size_t size);

// Every accessor (but float_to_raw) holds the owner's lock while it runs; a setter that really
// changed a value calls notify, still under that lock.
class tcTypedValues {
  public:
    virtual ~tcTypedValues();
    tcTypedValues(const tcTypedValues&) = delete;
    tcTypedValues& operator=(const tcTypedValues&) = delete;

    virtual void text_to_buf(uint16_t id, char* buf, size_t size) const;
    // The text of a raw value; "????????" for an unknown id.
    virtual tcString value_text(uint16_t id, uint32_t raw) const;
    virtual tcString current_text(uint16_t id) const;
    virtual void name_to_buf(uint16_t id, char* buf, size_t size) const;
    // "???" for an unknown id.
    virtual tcString name_text(uint16_t id) const;

    virtual MAP_TYPE* find_map(uint16_t id) const;
    virtual MAP_FLOAT* find_float(uint16_t id) const = 0;
    virtual MAP_INT* find_int(uint16_t id) const = 0;
    virtual MAP_BOOL* find_bool(uint16_t id) const = 0;

    // Raw values: a float's step index, an int's value, a bool's 0 or 1; all clamped.
    void set_raw(uint16_t id, uint32_t raw, int kind);
    uint32_t get_raw(uint16_t id) const;
    uint32_t get_raw_min(uint16_t id) const;
    uint32_t get_raw_max(uint16_t id) const;  // 255 for an unknown id

    // Only a float value takes a float; any other id is left alone.
    void set_float(uint16_t id, float value, int kind);
    // The step a value quantises to; 0 for an id that is no float. Takes no lock.
    uint32_t float_to_raw(uint16_t id, float value) const;
    float get_float(uint16_t id) const;
    float get_float_default(uint16_t id) const;
    float get_float_min(uint16_t id) const;
    float get_float_max(uint16_t id) const;

    // Ints; where the owner says so, bools too (set takes value != 0, get reads 0 or 1).
    void set_int(uint16_t id, uint32_t value, int kind);
    uint32_t get_int(uint16_t id) const;
    uint32_t get_int_default(uint16_t id) const;  // ints only
    uint32_t get_int_min(uint16_t id) const;
    uint32_t get_int_max(uint16_t id) const;

    void set_bool(uint16_t id, uint8_t value, int kind);
    uint8_t get_bool(uint16_t id) const;
    uint8_t get_bool_default(uint16_t id) const;

  protected:
    // id_type gives a dictionary's type code of an id (0 for none).
    tcTypedValues(tcMutex& lock, uint8_t (*id_type)(uint16_t), bool ints_serve_bools);

    // Called under the lock after a setter really changed a value.
    virtual void notify(uint16_t id, int kind) const = 0;
    tcMutex& lock() const { return m_lock; }

  private:
    tcMutex& m_lock;
    uint8_t (*m_id_type)(uint16_t);
    bool m_ints_serve_bools;
};
