// The processor's device-wide settings (output delay, headphone and test tone, access checksums,
// analysis selection, input source): typed access by id, texts and change notices.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/base/tc_string.h"
#include "core/model/map_type.h"
#include "core/model/param_dict.h"
#include "core/model/settings.h"

class QString;
class tcIniFile;

// Called with the globals lock held, on the thread that made the change; kinds as NOTIFY_*.
typedef void (*GLOBALS_CHANGE_CALLBACK)(uint16_t id, int kind);

// Every typed accessor holds the process-wide globals lock while it runs; a setter that really
// changed a value calls the change callback, still under that lock.
// Int accessors serve ints only: a bool is not touched by set_int and reads 0 through get_int.
// No device-wide setting is a float: the float accessors change nothing and read 0.
class tcGlobals : public tcTypedValues {
  public:
    explicit tcGlobals(GLOBALS_CHANGE_CALLBACK callback = nullptr);
    ~tcGlobals() override;

  protected:
    void notify(uint16_t id, int kind) const override;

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

// The device-wide setting that decides whether taking a preset also takes its Follow I/O parameters.
constexpr uint16_t GLOBAL_FOLLOW_IO = 0x2000;  // S_FOLLOW
// The access flags the panel lock reads, beside the access checksum.
constexpr uint16_t GLOBAL_ACCESS_FLAGS = 0x200A;

// The password checksums (0x2008, 0x2009, 0x4000): no view or report ever shows their values or
// defaults; they show GLOBALS_MASKED_TEXT in their place.
bool globals_is_password_checksum(uint16_t id);
extern const char* const GLOBALS_MASKED_TEXT;  // "********"

// The output delay (tenths of a millisecond) as shown: "10.0000S" from 100000 on, "OFF     " for 0,
// else "%4d.%dmS".
tcString globals_delay_text(uint32_t tenths_ms);

// The factory switches of the main configuration file, section FACTORY: key MAVO turns on the factory
// view (Secret parameters, detailed reports), key TECH the factory lock of presets. An entry that is
// missing or 0 is off; so is a missing file object.
bool factory_mavo_mode(const tcIniFile* ini);
bool factory_tech_mode(const tcIniFile* ini);
// Key STAY_VIRGIN keeps a tweaked factory preset unmarked by the settings map's version.
bool factory_stay_virgin(const tcIniFile* ini);

// Start-up and shut-down make and unmake the program's configuration files through these; destroying
// writes a changed XML store back and leaves the pointer null.
tcIniFile* ini_file_create(const QString& path, int kind);
void ini_file_destroy(tcIniFile*& ini);
