#include "sim/sim_meters.h"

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

void fill_levels(uint8_t* levels, const tsSimMeterInput& in) {
    // Offsets in the record; levels[] starts at record byte 40.
    auto at = [levels](int record_offset) -> uint8_t& { return levels[record_offset - 40]; };
    const double t = in.t_ms / 1000.0;
    const uint32_t tick = static_cast<uint32_t>(in.t_ms / 100);

    // Temperature of the processor, drifting slowly around 38 degrees.
    const float temperature = static_cast<float>(38.0 + 1.5 * std::sin(TWO_PI * t / 600.0));
    uint32_t bits;
    std::memcpy(&bits, &temperature, 4);
    frame_put_u32(&at(40), bits);
    at(44) = 1;  // analog input present
    at(45) = 1;  // digital input locked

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
            if (peak > 0.0) peak = 0.0;
            at(pairs[p].level + ch) = sim_meter_byte(db);
            at(pairs[p].peak + ch) = sim_meter_byte(peak + 0.5);
        }
    }

    // Gain reduction: 255 is none; louder programme, more reduction.
    auto gr = [&](int offset, double depth_db, double phase) {
        const double loud = programme_db(t, phase) + 9.0;  // about -5 .. +5
        double reduce = depth_db * (0.5 + 0.1 * loud) + 0.5 * hash_noise(tick * 131 + offset);
        if (reduce < 0.0) reduce = 0.0;
        at(offset) = sim_meter_byte(-reduce);
    };
    for (int i = 59; i <= 69; ++i) gr(i, 4.0 + (i - 59) * 0.6, 0.1 * i);   // AGC and bands
    for (int i = 78; i <= 144; ++i) gr(i, 2.0 + ((i * 7) % 9), 0.05 * i);  // FM chain
    at(183) = sim_meter_byte(-1.0);
    for (int i = 149; i <= 182; ++i) gr(i, 1.5 + ((i * 5) % 7), 0.04 * i);  // HD chain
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
    record.unused_23 = in.clock.weekday;
    record.hour = in.clock.hour;
    record.minute = in.clock.minute;
    record.second = in.clock.second;
    record.clock_mode = in.clock.clock_mode;
    std::memcpy(record.sntp_address, in.clock.sntp_address, 4);
    frame_put_u32(record.tz_offset, static_cast<uint32_t>(in.clock.tz_offset));
    fill_levels(record.levels, in);
    fill_analysis(record.analysis, in);
}
