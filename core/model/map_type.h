// Typed setting values: unsigned ints, on/off values and floats held as step indexes.
#pragma once

#include <cstdint>

#include "core/base/tc_string.h"

// One entry of a display table: a value and the text shown for it. Tables ascend by value.
struct DISPLAY_ENTRY {
    float value;
    const char* label;
};

// Called after every change of a value, with the installed user pointer and the value's id.
typedef void (*MAP_CHANGE_CALLBACK)(void* user, uint16_t id);

// Text shown for a value that has no label (an index past its list or table).
extern const char* const MAP_UNKNOWN_TEXT;  // "????????"

// Common base. Raw values are unsigned 32-bit numbers; a float's raw value is its step index.
// The objects hold no lock: their owners serialise access.
class MAP_TYPE {
  public:
    MAP_TYPE(uint16_t id, const char* name);
    virtual ~MAP_TYPE();
    MAP_TYPE(const MAP_TYPE&) = delete;
    MAP_TYPE& operator=(const MAP_TYPE&) = delete;

    // 1 float, 2 int, 3 bool (the dictionary's type codes).
    virtual int type() const = 0;
    // Stores the raw value clamped to the range; true when the value changed.
    virtual bool set(uint32_t raw) = 0;
    virtual uint32_t get() const = 0;
    virtual uint32_t get_min() const = 0;
    virtual uint32_t get_max() const = 0;
    // Back to the default; true when the value changed.
    virtual bool reset() = 0;
    virtual tcString value_text(uint32_t raw) const = 0;
    virtual tcString current_text() const = 0;
    // Keeps a copy of the printf format (one numeric argument), or none for nullptr; returns the copy.
    virtual const char* set_format(const char* format);

    void set_change_callback(MAP_CHANGE_CALLBACK callback, void* user);

    uint16_t id() const { return m_id; }
    const tcString& name() const { return m_name; }
    const char* format() const { return m_format; }

  protected:
    // Calls the change callback, when one is installed.
    void changed() const;

  private:
    uint16_t m_id;
    char* m_format = nullptr;
    MAP_CHANGE_CALLBACK m_callback = nullptr;
    void* m_user = nullptr;
    tcString m_name;
};

class MAP_INT : public MAP_TYPE {
  public:
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* name);
    // Texts for the values 0 .. label_count - 1.
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const char* const* labels,
            uint32_t label_count, const char* name);
    // The value indexes the table; only the labels are shown.
    MAP_INT(uint16_t id, uint32_t def, uint32_t min, uint32_t max, const DISPLAY_ENTRY* table,
            uint32_t table_size, const char* name);

    int type() const override { return 2; }
    bool set(uint32_t raw) override { return set_int(raw); }
    uint32_t get() const override { return m_value; }
    uint32_t get_min() const override { return m_min; }
    uint32_t get_max() const override { return m_max; }
    bool reset() override { return set_int(m_default); }
    tcString value_text(uint32_t raw) const override;
    tcString current_text() const override { return value_text(m_value); }

    bool set_int(uint32_t value);
    uint32_t get_default() const { return m_default; }
    uint32_t clamp(uint32_t raw) const;

  private:
    uint32_t m_value;
    uint32_t m_default;
    uint32_t m_min;
    uint32_t m_max;
    const char* const* m_labels = nullptr;
    uint32_t m_label_count = 0;
    const DISPLAY_ENTRY* m_table = nullptr;
    uint32_t m_table_size = 0;
};

class MAP_BOOL : public MAP_TYPE {
  public:
    // Labels "Out" and "In".
    MAP_BOOL(uint16_t id, uint8_t def, const char* name);
    // labels[0] for 0, labels[1] for 1; the pair must outlive the object.
    MAP_BOOL(uint16_t id, uint8_t def, const char* const labels[2], const char* name);

    int type() const override { return 3; }
    bool set(uint32_t raw) override { return set_bool(raw != 0); }
    uint32_t get() const override { return m_value; }
    uint32_t get_min() const override { return 0; }
    uint32_t get_max() const override { return 1; }
    bool reset() override;
    tcString value_text(uint32_t raw) const override;
    tcString current_text() const override { return value_text(m_value); }

    // Stores value != 0.
    bool set_bool(uint8_t value);
    uint8_t get_default() const { return m_default; }

  private:
    uint8_t m_value;
    uint8_t m_default;
    const char* const* m_labels;
};

class MAP_FLOAT : public MAP_TYPE {
  public:
    // With a table, n is its number of entries (ascending); without one (nullptr), the value lies on
    // an even grid of n intervals between min and max. The table must outlive the object.
    MAP_FLOAT(uint16_t id, float def, float min, float max, const DISPLAY_ENTRY* table, uint32_t n,
              const char* name);

    int type() const override { return 1; }
    bool set(uint32_t raw) override;
    uint32_t get() const override { return m_step; }
    uint32_t get_min() const override { return m_min_step; }
    uint32_t get_max() const override { return m_max_step; }
    bool reset() override;
    tcString value_text(uint32_t raw) const override;
    tcString current_text() const override { return value_text(m_step); }

    // Quantises the value to a step and stores it; a NaN changes nothing.
    bool set_value(float value);
    // The value of the current step.
    float get_value() const { return step_to_value(m_step); }

    // The step a value quantises to: the nearest table entry (ties stay low) or the nearest grid
    // point (half-way goes up). A NaN answers the current step, so storing it changes nothing.
    uint32_t value_to_step(float value) const;
    // The value of a step, clamped into the step range.
    float step_to_value(uint32_t step) const;
    uint32_t clamp(uint32_t step) const;

    float get_default() const { return m_default; }
    float get_min_value() const { return m_min; }
    float get_max_value() const { return m_max; }
    const DISPLAY_ENTRY* table() const { return m_table; }
    uint32_t table_size() const { return m_table_size; }
    int search_depth() const { return m_depth; }

  private:
    uint32_t m_step;
    uint32_t m_min_step;
    uint32_t m_max_step;
    float m_default;
    float m_min;
    float m_max;
    const DISPLAY_ENTRY* m_table;
    uint32_t m_table_size;
    int m_depth;
};
