/*
 * Models the simulated processor in memory and fills it with repeatable content. The constructor
 * puts every settings object at its defaults, zeroes the records, starts the clock and then builds
 * the factory content, in which user presets copy factory slots and live slots copy presets, so
 * that order matters. A preset is a settings object and a summary record under one index; storing
 * or deleting changes both. Nothing ticks: the clock is worked out on request, from a base and the
 * time passed since, or from the host's clock.
 */
#include "sim/sim_device.h"

#include <chrono>
#include <cstring>
#include <ctime>

#include "core/model/param_dict.h"

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
int64_t days_from_civil(int64_t y, int m, int d) {
    // Years are counted from March here, which puts the leap day at the very end: 2024-02-29
    // belongs to year 2023.
    y -= m <= 2;
    // C++ division drops the fraction towards zero, so negative years are shifted first to round
    // down: year -1 gives era -1 and year 399 of it.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: April
    // is month 1 and gives 155 / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01.
    // For 1970-01-01 itself era is 4 and doe 135080, so the result is 584388 + 135080 - 719468 =
    // 0.
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int64_t& y, int& m, int& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The corrections take out the leap days before dividing by 365, so the last day of the era
    // does not run into the next one: doe 146096 gives 145999 / 365 = 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

int64_t host_utc_seconds() { return static_cast<int64_t>(std::time(nullptr)); }

// Local wall-clock time counted as if it were UTC, so that splitting it with
// sim_civil_from_seconds gives back the host's local date and hour. If the local time cannot be
// had, UTC is used.
int64_t host_local_seconds() {
    const std::time_t now = std::time(nullptr);
    std::tm local;
    if (localtime_r(&now, &local) == nullptr) return static_cast<int64_t>(now);
    return sim_seconds_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                  local.tm_min, local.tm_sec);
}

// A fixed generator, so the factory content is the same on every start.
struct tsRandom {
    uint32_t state;
    explicit tsRandom(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so they are dropped; 24
        // bits remain.
        return state >> 8;
    }
    // 0 .. n-1
    uint32_t below(uint32_t n) { return n == 0 ? 0 : next() % n; }
};

struct tsPresetSeed {
    int slot;
    const char* name;
    uint8_t lock;
    uint16_t map_version;
};

const tsPresetSeed FACTORY_PRESETS[] = {
    {0, "Rock Dense", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {1, "Rock Open", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {2, "Urban Punch", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {3, "Hot AC", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {4, "Soft AC", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {5, "Classic Hits", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {6, "Country Bright", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {7, "Jazz Natural", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {8, "Classical Wide", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {9, "News Talk", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {10, "Sports Voice", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {11, "Dance Pump", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {12, "Top 40 Loud", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {13, "Oldies Warm", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {14, "Alt Rock Edge", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {15, "Latin Vivo", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {16, "Gospel Full", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {17, "Smooth Jazz", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {18, "Hip Hop Heavy", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {19, "Adult Hits", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {20, "Christian Contemporary", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {21, "Talk Clarity", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {22, "Big Band Gentle", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {23, "HD Clean", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {24, "HD Loud", PSET_FACTORY_LOCKED, PSET_MAPVER_FACTORY},
    {25, "Factory Test Tone", PSET_HIDDEN, PSET_MAPVER_FACTORY},
};

// Slots in neither table, such as 39 and 43, keep zeroed records and so count as empty. The events
// scheduled in build_factory_content name slots from this table.
const tsPresetSeed USER_PRESETS[] = {
    {30, "WXKR Morning Drive", PSET_LOCKED, PSET_MAPVER_GUI_PRO},
    {31, "WXKR Afternoon", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {32, "Evening Mellow", PSET_UNLOCKED, 3},
    {33, "Overnight Soft", PSET_UNLOCKED, 3},
    {34, "Weekend Party Mix", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {35, "Sunday Service", PSET_UNLOCKED, 2},
    {36, "Ball Game Live", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {37, "Election Night Talk", PSET_UNLOCKED, PSET_MAPVER_LEGACY},
    {38, "Holiday Music", PSET_UNLOCKED, 3},
    {40, "Chief Eng. Reference", PSET_LOCKED, PSET_MAPVER_GUI_PRO},
    {41, "Test - Bass Heavy", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {42, "Backup Site", PSET_UNLOCKED, PSET_MAPVER_LEGACY},
    {44, "Studio B Feed", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {45, "Remote Broadcast", PSET_UNLOCKED, 1},
    {47, "Classic Rock Saturday", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {48, "Jazz Sunday Brunch", PSET_UNLOCKED, 3},
    {52, "DJ Mike Custom", PSET_UNLOCKED, PSET_MAPVER_GUI_PRO},
    {60, "Emergency Alert", PSET_LOCKED, PSET_MAPVER_LEGACY},
};

// Live slots 1 to 7 start from these presets; slot 0 from the one the device's owner chooses.
const int OTHER_LIVE_PRESETS[SIM_LIVE_SLOTS - 1] = {3, 0, 9, 12, 17, 23, 24};

bool slot_ok(int slot) { return slot >= 0 && slot < SIM_PRESET_COUNT; }
bool live_ok(int slot) { return slot >= 0 && slot < SIM_LIVE_SLOTS; }

// Moves some values of a preset away from their defaults, the way a station would tune one. A float value is
// stored through its value, so the step it ends on is one the value round-trips to on the wire.
void vary_preset(tcSettings& s, uint32_t seed, int spread) {
    tsRandom r(seed);
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
        // About three values in ten are touched. Every draw advances the one generator, so adding
        // a draw or moving one changes the values drawn after it.
        if (r.below(100) >= 30) continue;
        const uint8_t type = param_id_type(id);
        const uint32_t lo = s.get_raw_min(id);
        const uint32_t hi = s.get_raw_max(id);
        if (type == PARAM_TYPE_BOOL) {
            s.set_bool(id, static_cast<uint8_t>(s.get_bool(id) ^ 1u), NOTIFY_NONE);
        } else if (type == PARAM_TYPE_INT) {
            if (hi - lo > 64) continue;  // checksums and codes: not something to tune
            s.set_int(id, lo + r.below(hi - lo + 1), NOTIFY_NONE);
        } else if (type == PARAM_TYPE_FLOAT) {
            // Signed 64-bit arithmetic lets the step fall below zero before it is limited. With
            // spread 6, below(13) gives 0 to 12, so the shift is -6 to 6.
            const int64_t at = s.get_raw(id);
            int64_t step = at + static_cast<int64_t>(r.below(static_cast<uint32_t>(2 * spread + 1))) - spread;
            if (step < static_cast<int64_t>(lo)) step = lo;
            if (step > static_cast<int64_t>(hi)) step = hi;
            s.set_raw(id, static_cast<uint32_t>(step), NOTIFY_NONE);
            s.set_float(id, s.get_float(id), NOTIFY_NONE);
        }
    }
}

// Bytes behind a shorter text are zero, so nothing of an older one remains; a text of size bytes
// or more fills the field with no terminator. Null gives an empty field.
void put_text(uint8_t* dst, const char* text, size_t size) {
    std::memset(dst, 0, size);
    if (text == nullptr) return;
    const size_t n = std::strlen(text);
    std::memcpy(dst, text, n < size ? n : size);
}

}  // namespace

int64_t sim_now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The remainder of a negative day count is negative or zero, hence the + 7: 1969-12-31 is day -1
// and gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
int sim_weekday(int year, int month, int day) {
    const int64_t days = days_from_civil(year, month, day);
    // 1970-01-01 was a Thursday (4).
    return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

bool sim_valid_date(int year, int month, int day) {
    if (year < 2000 || year > 2255 || month < 1 || month > 12 || day < 1) return false;
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = DAYS[month - 1] + ((month == 2 && leap) ? 1 : 0);
    return day <= last;
}

int64_t sim_seconds_from_civil(int year, int month, int day, int hour, int minute, int second) {
    return days_from_civil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

void sim_civil_from_seconds(int64_t seconds, tsSimClock& clock) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Rounds down for times before 1970: -1 gives day 0 and rest -1, which become day -1 and
    // 86399, so 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    int64_t y;
    int m, d;
    civil_from_days(days, y, m, d);
    clock.year = static_cast<int>(y);
    clock.month = static_cast<uint8_t>(m);
    clock.day = static_cast<uint8_t>(d);
    clock.weekday = static_cast<uint8_t>(((days % 7) + 7 + 4) % 7);
    clock.hour = static_cast<uint8_t>(rest / 3600);
    clock.minute = static_cast<uint8_t>((rest / 60) % 60);
    clock.second = static_cast<uint8_t>(rest % 60);
}

// Packs type 1 in the low bits, the days from bit 8 (Sunday first), hour from 15, minute from 20
// and second from 26. Monday to Friday at 06:00 is 1 + 0x3E00 + 0x30000 = 0x33E01. Each mask keeps
// an oversized value out of the next field, but cuts it: hour 32 becomes 0.
tsSimEvent sim_week_event(uint8_t day_mask, int hour, int minute, int second, uint16_t preset) {
    const uint32_t w = 1u | (uint32_t(day_mask & 0x7F) << 8) | (uint32_t(hour & 0x1F) << 15) |
                       (uint32_t(minute & 0x3F) << 20) | (uint32_t(second & 0x3F) << 26);
    tsSimEvent e{};
    frame_put_u32(e.data(), w);
    frame_put_u16(e.data() + 4, preset);
    return e;
}

// Type 2 lays its fields out differently: month from bit 5, day from 9, hour from 14, minute from
// 19, second from 25, and no year. December 24 at 18:00 is 2 + 0x180 + 0x3000 + 0x48000 = 0x4B182.
tsSimEvent sim_long_event(int month, int day, int hour, int minute, int second, uint16_t preset) {
    const uint32_t w = 2u | (uint32_t(month & 0x0F) << 5) | (uint32_t(day & 0x1F) << 9) |
                       (uint32_t(hour & 0x1F) << 14) | (uint32_t(minute & 0x3F) << 19) |
                       (uint32_t(second & 0x3F) << 25);
    tsSimEvent e{};
    frame_put_u32(e.data(), w);
    frame_put_u16(e.data() + 4, preset);
    return e;
}

tcSimDevice::tcSimDevice(int live_preset) {
    for (auto& p : m_presets) {
        p.reset(new SETTINGS());
        p->init();
    }
    for (auto& l : m_live) {
        l.reset(new SETTINGS());
        l->init();
    }
    m_globals.reset(new GLOBALS());
    m_globals->init();
    // A zeroed record marks its slot as empty, which preset_used relies on when take_preset runs
    // below.
    std::memset(m_records, 0, sizeof m_records);
    std::memset(m_live_records, 0, sizeof m_live_records);
    std::memset(m_version, 0, sizeof m_version);
    m_clock_seconds = host_local_seconds();
    m_clock_set_ms = sim_now_ms();
    build_factory_content(live_preset);
}

tcSimDevice::~tcSimDevice() = default;

void tcSimDevice::build_factory_content(int live_preset) {
    for (const tsPresetSeed& seed : FACTORY_PRESETS) {
        SETTINGS& s = *m_presets[seed.slot];
        vary_preset(s, static_cast<uint32_t>(seed.slot) + 1u, 6);
        PSET_SUM& r = m_records[seed.slot];
        r.init();
        pset_set_name(r.name, seed.name);
        r.lock = seed.lock;
        r.map_version = seed.map_version;
        // Comes last, once values and record are complete, since checksums taken earlier would not
        // match them.
        s.store_checksums(r);
    }
    for (const tsPresetSeed& seed : USER_PRESETS) {
        // The remainder is 0 to 24, so slot 30 starts from slot 5, and the hidden slot 25 is not
        // used as a base. The loop above must have filled those slots first.
        SETTINGS& s = *m_presets[seed.slot];
        // A user preset starts from a factory one and is tuned further.
        s.assign(*m_presets[seed.slot % 25]);
        vary_preset(s, static_cast<uint32_t>(seed.slot) * 31u + 7u, 3);
        PSET_SUM& r = m_records[seed.slot];
        r.init();
        pset_set_name(r.name, seed.name);
        r.lock = seed.lock;
        r.map_version = seed.map_version;
        s.store_checksums(r);
    }
    take_preset(0, live_preset, 0);
    for (int slot = 1; slot < SIM_LIVE_SLOTS; ++slot) take_preset(slot, OTHER_LIVE_PRESETS[slot - 1], 0);

    // Device-wide settings as a station leaves them.
    m_globals->set_int(0x2001, 125, NOTIFY_NONE);  // 12.5 ms output delay
    m_globals->set_int(0x2003, 42, NOTIFY_NONE);
    m_globals->set_int(0x3000, 1, NOTIFY_NONE);

    m_events.push_back(sim_week_event(0x3E, 6, 0, 0, 30));   // Monday to Friday, morning drive
    m_events.push_back(sim_week_event(0x3E, 15, 0, 0, 31));  // afternoon
    m_events.push_back(sim_week_event(0x7F, 19, 0, 0, 32));  // every evening
    m_events.push_back(sim_week_event(0x7F, 0, 30, 0, 33));  // overnight
    m_events.push_back(sim_week_event(0x40, 10, 0, 0, 34));  // Saturday
    m_events.push_back(sim_week_event(0x01, 8, 0, 0, 35));   // Sunday
    m_events.push_back(sim_long_event(11, 5, 19, 0, 0, 37));
    m_events.push_back(sim_long_event(12, 24, 18, 0, 0, 38));

    // set_version fills bytes 0 to 101 of the record; the writes after it fill 102 to 109, which a
    // later set_version leaves alone.
    set_version(3, 2, 117, "KR770HD DSP 3.2.117", "MCS 1.14.2", "HD Exporter 2.0.9");
    uint8_t* v = m_version;
    frame_put_u32(v + 102, 0x02A1F3);  // bootloader code at frame offset 108
    v[106] = 1;
    v[107] = 4;
    frame_put_u16(v + 108, 0x0102);
    // A locally administered address.
    const uint8_t mac[MACADDR_SIZE] = {0x02, 0x4B, 0x52, 0x37, 0x37, 0x30};
    set_mac_address(mac);
}

PSET_SUM tcSimDevice::preset_record(int slot) const {
    PSET_SUM r;
    std::memset(&r, 0, sizeof r);
    if (slot_ok(slot)) r = m_records[slot];
    return r;
}

// Writing through the pointer skips the lock test of preset_writable and does not bring the
// record's checksums up to date.
tcSettings* tcSimDevice::preset_settings(int slot) const {
    return slot_ok(slot) ? m_presets[slot].get() : nullptr;
}

bool tcSimDevice::preset_used(int slot) const { return slot_ok(slot) && m_records[slot].used != 0; }

bool tcSimDevice::preset_writable(int slot) const {
    return slot_ok(slot) && (m_records[slot].used == 0 || m_records[slot].lock == PSET_UNLOCKED);
}

// The record must not be the slot's own entry, which is zeroed before it is read; a copy from
// preset_record will do.
bool tcSimDevice::store_preset(int slot, const tcSettings& values, const PSET_SUM& record) {
    if (!preset_writable(slot)) return false;
    m_presets[slot]->assign(values);
    PSET_SUM& r = m_records[slot];
    std::memset(&r, 0, sizeof r);
    r.copy_from(record);
    std::memcpy(r.block_a, record.block_a, sizeof r.block_a);
    std::memcpy(r.block_b, record.block_b, sizeof r.block_b);
    r.opaque_c = record.opaque_c;
    r.opaque_d = record.opaque_d;
    r.used = 1;
    // Comes after the copying, so computed checksums replace those that came with the record.
    m_presets[slot]->store_checksums(r);
    return true;
}

// Only the name changes; the lock is not tested, so a caller that respects it asks preset_writable
// first.
bool tcSimDevice::rename_preset(int slot, const char* name40) {
    if (!slot_ok(slot) || name40 == nullptr) return false;
    pset_name_copy(m_records[slot].name, name40);
    return true;
}

// Stops at the first slot out of range: first 78 with count 5 handles 78 and 79, and a negative
// first does nothing. Slots already empty are writable, so they are listed as emptied too.
void tcSimDevice::delete_presets(int first, int count, std::vector<int>& emptied, std::vector<int>& refused) {
    for (int i = 0; i < count; ++i) {
        const int slot = first + i;
        if (!slot_ok(slot)) break;
        if (!preset_writable(slot)) {
            refused.push_back(slot);
            continue;
        }
        std::memset(&m_records[slot], 0, sizeof m_records[slot]);
        m_presets[slot]->init();
        emptied.push_back(slot);
    }
}

bool tcSimDevice::lock_preset(int slot, uint8_t lock) {
    if (!slot_ok(slot) || lock > PSET_HIDDEN) return false;
    m_records[slot].lock = lock;
    return true;
}

tcSettings* tcSimDevice::live_settings(int slot) const {
    return live_ok(slot) ? m_live[slot].get() : nullptr;
}

PSET_SUM tcSimDevice::live_record(int slot) const {
    PSET_SUM r;
    std::memset(&r, 0, sizeof r);
    if (live_ok(slot)) r = m_live_records[slot];
    return r;
}

void tcSimDevice::set_live_record(int slot, const PSET_SUM& record) {
    if (!live_ok(slot)) return;
    m_live_records[slot] = record;
}

void tcSimDevice::set_live_map_version(int slot, uint16_t version) {
    if (live_ok(slot)) m_live_records[slot].map_version = version;
}

bool tcSimDevice::take_preset(int live_slot, int preset, int mode) {
    if (!live_ok(live_slot) || !preset_used(preset) || (mode != 0 && mode != 2)) return false;
    // Mode 2 keeps the live input and output settings; the record still describes the preset as stored, so
    // a later comparison of those settings shows that the live preset differs from it there.
    settings_copy(m_live[live_slot].get(), m_presets[preset].get(), static_cast<uint32_t>(mode));
    PSET_SUM r;
    r.init();
    r.copy_from(m_records[preset]);
    // Only the live copy is unlocked; the stored preset keeps its lock.
    r.lock = PSET_UNLOCKED;
    m_live_records[live_slot] = r;
    return true;
}

void tcSimDevice::set_events(const std::vector<tsSimEvent>& events) {
    // A longer list loses its tail without a report: of 1200 events the first 1000 stay.
    const size_t n = events.size() < size_t(SIM_EVENT_MAX) ? events.size() : size_t(SIM_EVENT_MAX);
    m_events.assign(events.begin(), events.begin() + static_cast<long>(n));
}

void tcSimDevice::set_version(uint16_t major, uint16_t minor, uint16_t build, const char* text1,
                              const char* text2, const char* text3) {
    // Offsets here are frame offsets less the 6-byte header.
    frame_put_u16(m_version + 0, major);
    frame_put_u16(m_version + 2, minor);
    frame_put_u16(m_version + 4, build);
    put_text(m_version + 6, text1, 32);
    put_text(m_version + 38, text2, 32);
    put_text(m_version + 70, text3, 32);
}

void tcSimDevice::set_mac_address(const uint8_t* mac6) {
    if (mac6 != nullptr) std::memcpy(m_mac, mac6, MACADDR_SIZE);
}

tsSimClock tcSimDevice::clock_at(int64_t now_ms) const {
    tsSimClock c;
    int64_t seconds;
    if (m_clock_mode != 0) {
        // Summed in 64 bits, so any 32-bit offset left by hold_clock_setting fits. Any mode other
        // than 0 comes here, and now_ms is not used.
        seconds = host_utc_seconds() + m_tz_offset;
    } else {
        // Counts whole seconds since the setting: set at 5000 ms and read at 7999 ms, the clock
        // has moved on 2 s. A reading older than the setting shows the time as set.
        int64_t elapsed = now_ms - m_clock_set_ms;
        if (elapsed < 0) elapsed = 0;
        seconds = m_clock_seconds + elapsed / 1000;
    }
    sim_civil_from_seconds(seconds, c);
    c.clock_mode = m_clock_mode;
    std::memcpy(c.sntp_address, m_sntp, 4);
    c.tz_offset = m_tz_offset;
    return c;
}

// All tests precede the first assignment, so a refused setting cannot leave the clock half
// changed.
bool tcSimDevice::set_clock(const tsWireTime& time, int64_t now_ms) {
    if (time.clock_mode > 1 || time.hour > 23 || time.minute > 59 || time.second > 59) return false;
    // A time-server setting carries the date shown in the dialog as well; only a manual one must be a date.
    if (time.clock_mode == 0 && !sim_valid_date(time.year, time.month, time.day)) return false;
    // Offsets beyond a day are no time zone to follow the server in; a manual clock never reads its offset.
    if (time.clock_mode == 1 && (time.tz_offset < -86400 || time.tz_offset > 86400)) return false;
    m_clock_mode = time.clock_mode;
    std::memcpy(m_sntp, time.sntp_address, 4);
    m_tz_offset = time.tz_offset;
    // Time-server mode leaves the manual base alone, so a later return to mode 0 through
    // hold_clock_setting goes on from the base set before.
    if (time.clock_mode == 0) {
        m_clock_seconds =
            sim_seconds_from_civil(time.year, time.month, time.day, time.hour, time.minute, time.second);
        m_clock_set_ms = now_ms;
    }
    return true;
}

// Accepts values that set_clock would refuse. A null server keeps the present address.
void tcSimDevice::hold_clock_setting(uint8_t clock_mode, const uint8_t* server4, int32_t tz_offset) {
    m_clock_mode = clock_mode;
    if (server4 != nullptr) std::memcpy(m_sntp, server4, 4);
    m_tz_offset = tz_offset;
}

void tcSimDevice::store_firmware(const std::vector<uint8_t>& image) {
    // The image is copied and its size is not tested here, so the caller applies SIM_FIRMWARE_MAX.
    // The counter rises even for an identical image.
    m_firmware = image;
    ++m_firmware_writes;
}
