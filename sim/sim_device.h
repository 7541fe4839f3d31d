// What the simulated processor holds: its 80 preset slots, the eight live slots, the device-wide settings, a
// clock, the event schedule, its version and MAC address, and the firmware image last written to flash.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/link/wire_codec.h"
#include "core/model/globals.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"

constexpr int SIM_PRESET_COUNT = 80;
constexpr int SIM_LIVE_SLOTS = 8;
constexpr int SIM_EVENT_MAX = 1000;
// The processor's flash holds images up to this size; longer downloads are refused.
constexpr size_t SIM_FIRMWARE_MAX = 16u * 1024u * 1024u;
// The preset live slot 0 starts on: the factory preset "Adult Hits", whose values every page of the program
// can show and whose Sound page knobs turn either way from where they stand.
constexpr int SIM_START_PRESET = 19;
// A user preset tweaked through the "GUI Pro" settings map, which the program's Sound page refuses.
constexpr int SIM_RESTRICTED_PRESET = 30;

using tsSimEvent = std::array<uint8_t, EVENT_RECORD_SIZE>;

// The processor's clock as its meter records report it.
struct tsSimClock {
    int year = 2000;  // full year
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t weekday = 6;  // Sunday 0 .. Saturday 6
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t clock_mode = 0;  // 1: follows the time server
    uint8_t sntp_address[4] = {0, 0, 0, 0};
    int32_t tz_offset = 0;  // seconds
};

// Milliseconds of a steady clock; every time the simulated processor is handed counts on this one.
int64_t sim_now_ms();

// Day of the week (Sunday 0) of a date in the Gregorian calendar.
int sim_weekday(int year, int month, int day);
// True for a date that exists (years 2000 to 2255: what a clock byte can carry).
bool sim_valid_date(int year, int month, int day);
// Seconds since 1970-01-01 00:00 of a date and time, and back.
int64_t sim_seconds_from_civil(int year, int month, int day, int hour, int minute, int second);
void sim_civil_from_seconds(int64_t seconds, tsSimClock& clock);

// A weekly and a long-term event record as the schedule holds them.
tsSimEvent sim_week_event(uint8_t day_mask, int hour, int minute, int second, uint16_t preset);
tsSimEvent sim_long_event(int month, int day, int hour, int minute, int second, uint16_t preset);

// The processor's state. It holds no lock: its owner serialises every access.
class tcSimDevice {
  public:
    // A processor as shipped and used for a while: factory presets, user presets and empty slots with
    // believable names and values, live slot 0 taken from the given preset slot (an empty slot leaves it at
    // its defaults), the other live slots from factory presets, a few scheduled events.
    explicit tcSimDevice(int live_preset = SIM_START_PRESET);
    ~tcSimDevice();
    tcSimDevice(const tcSimDevice&) = delete;
    tcSimDevice& operator=(const tcSimDevice&) = delete;

    // Preset slots 0-79. Out-of-range slots read as an empty record and change nothing.
    PSET_SUM preset_record(int slot) const;
    tcSettings* preset_settings(int slot) const;
    bool preset_used(int slot) const;
    // An empty slot or an unlocked one may be written, renamed over or deleted.
    bool preset_writable(int slot) const;
    // Stores the values and the record of a whole preset. The record's checksums and counts are computed from
    // the values and it is marked used. False, storing nothing, for a slot that is not writable.
    bool store_preset(int slot, const tcSettings& values, const PSET_SUM& record);
    // The name field as received; the slot need not be in use. False for a slot out of range.
    bool rename_preset(int slot, const char* name40);
    // Empties the writable slots of the range (cut at slot 79). The slots emptied and those refused as locked
    // are appended to the lists.
    void delete_presets(int first, int count, std::vector<int>& emptied, std::vector<int>& refused);
    // Lock byte 0 unlocked, 1 locked, 2 factory locked, 3 hidden; false for other values or slots.
    bool lock_preset(int slot, uint8_t lock);

    // Live slots 0-7.
    tcSettings* live_settings(int slot) const;
    PSET_SUM live_record(int slot) const;
    void set_live_record(int slot, const PSET_SUM& record);
    void set_live_map_version(int slot, uint16_t version);
    // Copies a used preset into a live slot: mode 0 every value, mode 2 all but the Follow I/O ones; the live
    // record becomes the preset's (unlocked). False for an empty slot, an unknown mode or slot.
    bool take_preset(int live_slot, int preset, int mode);

    GLOBALS& globals() { return *m_globals; }
    const GLOBALS& globals() const { return *m_globals; }

    // The schedule, at most 1000 events.
    const std::vector<tsSimEvent>& events() const { return m_events; }
    void set_events(const std::vector<tsSimEvent>& events);

    // Version record: the 110 bytes of VERSION_MSG after its header.
    const uint8_t* version_record() const { return m_version; }
    void set_version(uint16_t major, uint16_t minor, uint16_t build, const char* text1, const char* text2,
                     const char* text3);
    const uint8_t* mac_address() const { return m_mac; }
    void set_mac_address(const uint8_t* mac6);

    // The clock runs on from the moment it is set; now_ms is a steady time in milliseconds. In time-server
    // mode it follows the host's clock moved by the time-zone offset.
    tsSimClock clock_at(int64_t now_ms) const;
    // False, changing nothing, for a date or time that does not exist, or a time-server setting whose offset
    // is no time zone. A manual setting keeps whatever offset it carries: the processor does not use it then.
    bool set_clock(const tsWireTime& time, int64_t now_ms);
    // The mode, server and offset as the processor's own memory holds them, set from its front panel or left
    // damaged, whatever they are; the date and time run on.
    void hold_clock_setting(uint8_t clock_mode, const uint8_t* server4, int32_t tz_offset);

    // The image of the last completed firmware download, and how many downloads completed.
    const std::vector<uint8_t>& firmware_image() const { return m_firmware; }
    int firmware_writes() const { return m_firmware_writes; }
    void store_firmware(const std::vector<uint8_t>& image);

  private:
    void build_factory_content(int live_preset);

    std::unique_ptr<SETTINGS> m_presets[SIM_PRESET_COUNT];
    PSET_SUM m_records[SIM_PRESET_COUNT];
    std::unique_ptr<SETTINGS> m_live[SIM_LIVE_SLOTS];
    PSET_SUM m_live_records[SIM_LIVE_SLOTS];
    std::unique_ptr<GLOBALS> m_globals;
    std::vector<tsSimEvent> m_events;
    uint8_t m_version[VERSION_RECORD_SIZE - FRAME_HEADER_SIZE];
    uint8_t m_mac[MACADDR_SIZE];
    // The clock: device seconds at a steady moment; in time-server mode the host's clock instead.
    int64_t m_clock_seconds = 0;
    int64_t m_clock_set_ms = 0;
    uint8_t m_clock_mode = 0;
    uint8_t m_sntp[4] = {0, 0, 0, 0};
    int32_t m_tz_offset = 0;
    std::vector<uint8_t> m_firmware;
    int m_firmware_writes = 0;
};
