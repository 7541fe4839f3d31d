// The processor's device-wide settings (output delay, headphone and test tone, access checksums,
// analysis selection, input source): typed access by id, texts and change notices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/map_type.h"
#include "core/param_dict.h"
#include "core/settings.h"
#include "core/tc_string.h"

class QString;
class tcIniFile;

// Called with the globals lock held, on the thread that made the change; kinds as NOTIFY_*.
typedef void (*GLOBALS_CHANGE_CALLBACK)(uint16_t id, int kind);

// Every typed accessor holds the process-wide globals lock while it runs; a setter that really
// changed a value calls the change callback, still under that lock.
class tcGlobals {
  public:
    explicit tcGlobals(GLOBALS_CHANGE_CALLBACK callback = nullptr);
    virtual ~tcGlobals();
    tcGlobals(const tcGlobals&) = delete;
    tcGlobals& operator=(const tcGlobals&) = delete;

    virtual void text_to_buf(uint16_t id, char* buf, size_t size) const;
    // "????????" for an id that is no device-wide setting.
    virtual tcString value_text(uint16_t id, uint32_t raw) const;
    virtual tcString current_text(uint16_t id) const;
    virtual void name_to_buf(uint16_t id, char* buf, size_t size) const;
    // "???" for an id that is no device-wide setting.
    virtual tcString name_text(uint16_t id) const;
    virtual MAP_TYPE* find_map(uint16_t id) const;
    virtual MAP_FLOAT* find_float(uint16_t id) const = 0;
    virtual MAP_INT* find_int(uint16_t id) const = 0;
    virtual MAP_BOOL* find_bool(uint16_t id) const = 0;

    // Raw values: an int's value, a bool's 0 or 1; clamped.
    void set_raw(uint16_t id, uint32_t raw, int kind);
    uint32_t get_raw(uint16_t id) const;
    uint32_t get_raw_min(uint16_t id) const;
    uint32_t get_raw_max(uint16_t id) const;  // 255 for an unknown id

    // No device-wide setting is a float: these change nothing and read 0.
    void set_float(uint16_t id, float value, int kind);
    uint32_t float_to_raw(uint16_t id, float value) const;  // takes no lock
    float get_float(uint16_t id) const;
    float get_float_default(uint16_t id) const;
    float get_float_min(uint16_t id) const;
    float get_float_max(uint16_t id) const;

    // Ints only: a bool is not touched by set_int and reads 0 through get_int.
    void set_int(uint16_t id, uint32_t value, int kind);
    uint32_t get_int(uint16_t id) const;
    uint32_t get_int_default(uint16_t id) const;
    uint32_t get_int_min(uint16_t id) const;
    uint32_t get_int_max(uint16_t id) const;

    void set_bool(uint16_t id, uint8_t value, int kind);
    uint8_t get_bool(uint16_t id) const;
    uint8_t get_bool_default(uint16_t id) const;

  protected:
    void notify(uint16_t id, int kind) const;

  private:
    GLOBALS_CHANGE_CALLBACK m_callback;
};

class GLOBALS : public tcGlobals {
  public:
    explicit GLOBALS(GLOBALS_CHANGE_CALLBACK callback = nullptr);
    ~GLOBALS() override;

    // Builds every value object (again, when called twice), each at its default; no notice.
    void init();

    // 0x2001 shows the delay text; a test-tone index past its table shows "????????".
    tcString value_text(uint16_t id, uint32_t raw) const override;
    tcString current_text(uint16_t id) const override;
    MAP_FLOAT* find_float(uint16_t id) const override;
    MAP_INT* find_int(uint16_t id) const override;
    MAP_BOOL* find_bool(uint16_t id) const override;

  private:
    MAP_TYPE* value_at(uint16_t id) const;
    void free_values();

    MAP_TYPE* m_values[GLOBAL_DICT_COUNT];  // in GLOBAL_DICT order
};

// The output delay (tenths of a millisecond) as shown: "10.0000S" from 100000 on, "OFF     " for 0,
// else "%4d.%dmS".
tcString globals_delay_text(uint32_t tenths_ms);

// The factory switches of the main configuration file, section FACTORY: key MAVO turns on the factory
// view (Secret parameters, detailed reports), key TECH the factory lock of presets. An entry that is
// missing or 0 is off; so is a missing file object.
bool factory_mavo_mode(const tcIniFile* ini);
bool factory_tech_mode(const tcIniFile* ini);

// Start-up and shut-down make and unmake the program's configuration files through these; destroying
// writes a changed XML store back and leaves the pointer null.
tcIniFile* ini_file_create(const QString& path, int kind);
void ini_file_destroy(tcIniFile*& ini);
