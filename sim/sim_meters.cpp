#include "sim/sim_meters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double TWO_PI = 6.283185307179586;

// Smooth noise from a hash of an integer: repeatable, no state.
double hash_noise(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return (x & 0xFFFF) / 65535.0 * 2.0 - 1.0;  // -1 .. 1
}

// Programme loudness in dB below full scale: a slow swell with faster phrases and beats on top.
double programme_db(double t, double phase) {
    return -9.0 + 3.0 * std::sin(TWO_PI * t / 7.3 + phase) + 2.0 * std::sin(TWO_PI * t / 1.9 + 2.0 * phase) +
           1.5 * std::sin(TWO_PI * t * 2.1 + phase) * std::sin(TWO_PI * t / 3.1);
}

// Analysis level bytes: 255 the top, 0 fifty dB below.
uint8_t analysis_byte(double db) {
    double b = 255.0 * (1.0 + db / 50.0);
    if (b < 2.0) b = 2.0;
    if (b > 255.0) b = 255.0;
    return static_cast<uint8_t>(b + 0.5);
}

// A spectrum over a logarithmic frequency axis (x from 0 at 20 Hz to 1 at 20 kHz): falling towards the top,
// a kick drum that pulses, a voice whose formants wander, and a little grain.
double spectrum_db(double x, double t, uint32_t grain) {
    double db = -14.0 - 22.0 * x * x;
    const double kick = 0.5 + 0.5 * std::sin(TWO_PI * t * 2.0);
    db += 10.0 * kick * std::exp(-std::pow((x - 0.12) / 0.05, 2.0));
    const double f1 = 0.42 + 0.05 * std::sin(TWO_PI * t / 2.3);
    const double f2 = 0.58 + 0.06 * std::sin(TWO_PI * t / 1.7 + 1.0);
    db += 8.0 * std::exp(-std::pow((x - f1) / 0.04, 2.0));
    db += 6.0 * std::exp(-std::pow((x - f2) / 0.035, 2.0));
    db += 1.5 * hash_noise(grain);
    return db;
}

// Record offsets of the level meters: levels[] starts at record byte 40.
class tcLevelBytes {
  public:
    explicit tcLevelBytes(uint8_t* levels) : m_levels(levels) {}
    uint8_t& operator()(int record_offset) { return m_levels[record_offset - 40]; }

  private:
    uint8_t* m_levels;
};

// Temperature in degrees Celsius and the two input status bytes.
void fill_status(uint8_t* levels, float temperature) {
    tcLevelBytes at(levels);
    uint32_t bits;
    std::memcpy(&bits, &temperature, 4);
    frame_put_u32(&at(40), bits);
    at(44) = 1;  // analog input present
    at(45) = 1;  // digital input locked
}

// Offsets of every gain-reduction level byte (band peaks excluded).
template <class F>
void for_each_reduction(F f) {
    for (int i = 59; i <= 63; ++i) f(i);
    f(69);
    for (int i = 78; i <= 144; ++i) f(i);
    for (int i = 149; i <= 183; ++i) f(i);
}

constexpr int VU_LEVEL_OFFSETS[4] = {46, 70, 74, 145};  // each pair's peaks two bytes later

void fill_levels(uint8_t* levels, const tsSimMeterInput& in) {
    tcLevelBytes at(levels);
    const double t = in.t_ms / 1000.0;
    const uint32_t tick = static_cast<uint32_t>(in.t_ms / 100);

    // Temperature of the processor, drifting slowly around 38 degrees.
    fill_status(levels, static_cast<float>(38.0 + 1.5 * std::sin(TWO_PI * t / 600.0)));

    // Level pairs (left, right) and their peaks: input, processed FM, FM composite, HD.
    struct tsPair {
        int level;
        int peak;
        double offset_db;
    };
    const tsPair pairs[] = {{46, 48, 0.0}, {70, 72, 1.5}, {74, 76, 2.0}, {145, 147, 0.5}};
    for (int p = 0; p < 4; ++p) {
        for (int ch = 0; ch < 2; ++ch) {
            const double phase = 0.7 * ch + 0.3 * p;
            double db = programme_db(t, phase) + pairs[p].offset_db + 0.8 * hash_noise(tick * 8 + p * 2 + ch);
            if (db > -0.25) db = -0.25;
            // The peak holds the loudest moment of the last second or so.
            double peak = db;
            for (int back = 1; back <= 10; ++back) {
                const double tb = t - back * 0.1;
                double d = programme_db(tb, phase) + pairs[p].offset_db;
                if (d > peak) peak = d;
            }
            const uint8_t level = sim_meter_byte(db);
            uint8_t peak_byte = sim_meter_byte(peak + 0.5);
            if (peak_byte > SIM_PEAK_MAX) peak_byte = SIM_PEAK_MAX;
            if (peak_byte < level) peak_byte = level;
            at(pairs[p].level + ch) = level;
            at(pairs[p].peak + ch) = peak_byte;
        }
    }

    // Gain reduction: 255 is none; louder programme, more reduction.
    auto gr_at = [](int64_t ms, int offset, double depth_db, double phase) {
        // Whole 100 ms steps, rounded down also before the clock's zero; the wrap to 32 bits is harmless.
        const int64_t steps = ms >= 0 ? ms / 100 : -((-ms + 99) / 100);
        const uint32_t tick_at = static_cast<uint32_t>(steps);
        const double loud = programme_db(ms / 1000.0, phase) + 9.0;  // about -5 .. +5
        double reduce = depth_db * (0.5 + 0.1 * loud) + 0.5 * hash_noise(tick_at * 131 + offset);
        if (reduce < 0.0) reduce = 0.0;
        return sim_meter_byte(-reduce);
    };
    auto band_depth = [](int i) { return 4.0 + (i - 59) * 0.6; };
    for (int i = 59; i <= 63; ++i) {
        at(i) = gr_at(in.t_ms, i, band_depth(i), 0.1 * i);
        // The band's peak holds its greatest reduction of about the last second.
        uint8_t held = at(i);
        for (int back = 1; back <= 10; ++back) {
            const uint8_t earlier = gr_at(in.t_ms - back * 100, i, band_depth(i), 0.1 * i);
            if (earlier < held) held = earlier;
        }
        at(i + 5) = held;
    }
    at(69) = gr_at(in.t_ms, 69, band_depth(69), 0.1 * 69);                                     // SST
    for (int i = 78; i <= 144; ++i) at(i) = gr_at(in.t_ms, i, 2.0 + ((i * 7) % 9), 0.05 * i);  // FM chain
    at(183) = sim_meter_byte(-1.0);
    for (int i = 149; i <= 182; ++i) at(i) = gr_at(in.t_ms, i, 1.5 + ((i * 5) % 7), 0.04 * i);  // HD chain
}

void fill_static_levels(uint8_t* levels) {
    tcLevelBytes at(levels);
    fill_status(levels, 38.0f);
    for (int i = 0; i < SIM_STATIC_LEVEL_COUNT; ++i)
        at(SIM_STATIC_LEVELS[i].offset) = SIM_STATIC_LEVELS[i].value;
    for (int band = 0; band < 31; ++band) {
        at(83 + band) = sim_static_fm_third(0, band);
        at(114 + band) = sim_static_fm_third(1, band);
        at(152 + band) = sim_static_hd_third(band);
    }
}

void fill_ramp_levels(uint8_t* levels, uint8_t r) {
    tcLevelBytes at(levels);
    fill_status(levels, 38.0f);
    const uint8_t peak = static_cast<uint8_t>(std::min(int(SIM_PEAK_MAX), r + 8));
    for (int offset : VU_LEVEL_OFFSETS) {
        at(offset) = at(offset + 1) = r;
        at(offset + 2) = at(offset + 3) = peak;
    }
    for_each_reduction([&at, r](int offset) { at(offset) = r; });
    for (int i = 64; i <= 68; ++i) at(i) = static_cast<uint8_t>(r >= 12 ? r - 12 : 0);
}

// Every analysis byte the same, marked as scope samples or levels for the kind.
void fill_flat_analysis(uint8_t* a, int kind, uint8_t value, uint8_t scope_value) {
    if (kind == 1) {
        std::memset(a, scope_value, 500);
        a[0] |= 1;
        return;
    }
    std::memset(a, value, 500);
    a[0] &= static_cast<uint8_t>(~1u);
    if (kind == 2 || kind == 4) std::memset(a + 496, 0, 4);
}

void fill_analysis(uint8_t* a, const tsSimMeterInput& in) {
    const double t = in.t_ms / 1000.0;
    const uint32_t tick = static_cast<uint32_t>(in.t_ms / 100);
    const double hd_tilt = in.analysis_chain == 1 ? -2.0 : 0.0;
    switch (in.analysis_kind) {
        case 1: {
            // Oscilloscope: signed samples of a chord whose loudness breathes.
            const double amp = 60.0 + 40.0 * std::sin(TWO_PI * t / 3.0);
            for (int i = 0; i < 500; ++i) {
                const double s = amp * (0.6 * std::sin(TWO_PI * i / 83.0 + t * 3.0) +
                                        0.3 * std::sin(TWO_PI * i / 31.0 + t * 5.0) +
                                        0.1 * hash_noise(tick * 1000 + static_cast<uint32_t>(i)));
                int v = static_cast<int>(std::lround(s));
                if (v > 127) v = 127;
                if (v < -128) v = -128;
                a[i] = static_cast<uint8_t>(static_cast<int8_t>(v));
            }
            a[0] |= 1;  // samples, not levels
            break;
        }
        case 2:
        case 4: {
            // 31 third-octave bands of 16 readings each.
            for (int b = 0; b < 31; ++b) {
                const double x = b / 30.0;
                for (int k = 0; k < 16; ++k) {
                    const double tk = t - (15 - k) * 0.006;
                    const uint32_t grain = tick * 600 + static_cast<uint32_t>(b * 16 + k);
                    a[b * 16 + k] = analysis_byte(spectrum_db(x, tk, grain) + hd_tilt);
                }
            }
            for (int i = 496; i < 500; ++i) a[i] = 0;
            a[0] &= static_cast<uint8_t>(~1u);
            break;
        }
        default: {
            // A 500-point spectrum (FFT, 3-D plot, clip depth).
            for (int i = 0; i < 500; ++i) {
                const double x = i / 499.0;
                a[i] = analysis_byte(spectrum_db(x, t, tick * 500 + static_cast<uint32_t>(i)) + hd_tilt);
            }
            a[0] &= static_cast<uint8_t>(~1u);
            break;
        }
    }
}

}  // namespace

uint8_t sim_meter_byte(double db) {
    double b = 255.0 + 4.0 * db;
    if (b < 0.0) b = 0.0;
    if (b > 255.0) b = 255.0;
    return static_cast<uint8_t>(b + 0.5);
}

void sim_fill_meter_record(METER_DATAGRAM& record, uint8_t sequence, const tsSimMeterInput& in) {
    std::memset(&record, 0, sizeof record);
    std::memcpy(record.tag, METER_TAG, METER_TAG_SIZE);
    record.version = METER_VERSION;
    record.sequence = sequence;
    record.year = static_cast<uint8_t>(in.clock.year - 2000);
    record.month = in.clock.month;
    record.day = in.clock.day;
    record.weekday = in.clock.weekday;
    record.hour = in.clock.hour;
    record.minute = in.clock.minute;
    record.second = in.clock.second;
    record.clock_mode = in.clock.clock_mode;
    std::memcpy(record.sntp_address, in.clock.sntp_address, 4);
    frame_put_u32(record.tz_offset, static_cast<uint32_t>(in.clock.tz_offset));
    switch (in.pattern) {
        case tcSimMeterPattern::STATIC:
            fill_static_levels(record.levels);
            fill_flat_analysis(record.analysis, in.analysis_kind, SIM_STATIC_ANALYSIS_LEVEL, 0);
            break;
        case tcSimMeterPattern::RAMP: {
            const uint8_t r = sim_ramp_byte(in.record_index);
            fill_ramp_levels(record.levels, r);
            fill_flat_analysis(record.analysis, in.analysis_kind, r, r);
            break;
        }
        default:
            fill_levels(record.levels, in);
            fill_analysis(record.analysis, in);
            break;
    }
}

uint8_t sim_ramp_byte(uint32_t record_index) { return static_cast<uint8_t>(255u - (record_index & 0xFFu)); }

uint8_t sim_static_fm_third(int reading, int band) {
    // Reading 1 is the deeper one only for every sixth band.
    return reading == 1 ? 245 : static_cast<uint8_t>(247 - 4 * (band % 6));
}

uint8_t sim_static_hd_third(int band) { return static_cast<uint8_t>(251 - 4 * (band % 5)); }

const tsSimStaticByte SIM_STATIC_LEVELS[] = {
    // Level meters and their peaks, 2 dB above.
    {46, 215},
    {47, 207},
    {48, 223},
    {49, 215},  // input -10, -12 dB
    {70, 231},
    {71, 223},
    {72, 239},
    {73, 231},  // FM digital -6, -8 dB
    {74, 239},
    {75, 235},
    {76, 247},
    {77, 243},  // FM analog -4, -5 dB
    {145, 199},
    {146, 191},
    {147, 207},
    {148, 199},  // HD -14, -16 dB
    // Bands 1 to 5 at -1 to -5 dB, each holding 3 dB more reduction.
    {59, 251},
    {60, 247},
    {61, 243},
    {62, 239},
    {63, 235},
    {64, 239},
    {65, 235},
    {66, 231},
    {67, 227},
    {68, 223},
    {69, 247},  // SST -2 dB
    {78, 243},
    {79, 239},  // FM final limiter, two readings: -4 dB shows
    {80, 247},
    {81, 243},   // FM MPX: -3 dB shows
    {82, 235},   // FM KLVO -5 dB
    {183, 251},  // BS412 -1 dB
    {149, 235},
    {150, 231},  // HD final limiter: -6 dB shows
    {151, 239},  // HD KLVO -4 dB
};
const int SIM_STATIC_LEVEL_COUNT = static_cast<int>(sizeof SIM_STATIC_LEVELS / sizeof SIM_STATIC_LEVELS[0]);

bool sim_meter_pattern_parse(const std::string& text, tcSimMeterPattern& pattern) {
    for (tcSimMeterPattern p :
         {tcSimMeterPattern::LIVE, tcSimMeterPattern::STATIC, tcSimMeterPattern::RAMP}) {
        if (text == sim_meter_pattern_name(p)) {
            pattern = p;
            return true;
        }
    }
    return false;
}

const char* sim_meter_pattern_name(tcSimMeterPattern pattern) {
    switch (pattern) {
        case tcSimMeterPattern::STATIC:
            return "static";
        case tcSimMeterPattern::RAMP:
            return "ramp";
        default:
            return "live";
    }
}
