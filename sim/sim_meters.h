// The meter records of the simulated processor: levels that breathe, gain reduction that follows them, the
// device clock, and analysis data with some motion for whichever analysis view the program shows; or, for
// checks from end to end, one of two patterns whose bytes are known.
#pragma once

#include <cstdint>
#include <string>

#include "core/link/meter_receiver.h"
#include "sim/sim_device.h"

// What the level, gain-reduction and analysis bytes of the records follow.
enum class tcSimMeterPattern : int {
    LIVE = 0,  // "live": programme-like motion over time; band peaks hold a second, level peaks too
    STATIC,    // "static": the same known bytes in every record (the SIM_STATIC_ tables below)
    RAMP,      // "ramp": every byte steps by one each record, from the meter request on (see sim_ramp_...)
};

// "live", "static", "ramp"; false for any other text.
bool sim_meter_pattern_parse(const std::string& text, tcSimMeterPattern& pattern);
const char* sim_meter_pattern_name(tcSimMeterPattern pattern);

// What one record reports besides its sequence.
struct tsSimMeterInput {
    int64_t t_ms = 0;  // time of the record, steady milliseconds
    tsSimClock clock;
    int analysis_kind = 0;   // device-wide setting 0x200C: 0 FFT, 1 scope, 2 E vs F, 3 3-D, 4 SDR, 5 L-Clip
    int analysis_chain = 0;  // 0x200D: 0 FM, 1 HD
    tcSimMeterPattern pattern = tcSimMeterPattern::LIVE;
    uint32_t record_index = 0;  // records sent since the last meter request, this one not counted
};

// Fills a whole record: tag, format version 2, the given sequence, clock and levels. The same input gives the
// same record.
void sim_fill_meter_record(METER_DATAGRAM& record, uint8_t sequence, const tsSimMeterInput& in);

// A level in dB (0 the top of the scale) as a meter byte: 255 + 4 x dB, a quarter dB a step, kept to 0..255.
uint8_t sim_meter_byte(double db);

// A peak byte never reaches 255, which means "no peak" to the program.
constexpr uint8_t SIM_PEAK_MAX = 254;

// The static pattern, by record offset. Level meters: pairs at 46 (input), 70 (FM digital), 74 (FM analog,
// TX1 and TX2) and 145 (HD), each followed two bytes later by its peaks.
struct tsSimStaticByte {
    int offset;
    uint8_t value;
};
extern const tsSimStaticByte SIM_STATIC_LEVELS[];
extern const int SIM_STATIC_LEVEL_COUNT;
// Third-octave reductions of the FM chain come in two readings per band (83 + i and 114 + i); the static
// pattern makes the deeper one alternate between them.
uint8_t sim_static_fm_third(int reading, int band);  // reading 0: offset 83 + band, 1: 114 + band
uint8_t sim_static_hd_third(int band);               // offset 152 + band
// Analysis bytes of the static pattern: every spectrum and band byte at -10 dB in the analysis scale
// (204), the four bytes after the bands 0; scope samples 0 with the first byte 1.
constexpr uint8_t SIM_STATIC_ANALYSIS_LEVEL = 204;

// The ramp pattern for record n since the request: r = (255 - n) mod 256. Every level and reduction byte is
// r; every level peak r + 8 held to SIM_PEAK_MAX; every band peak r - 12 held to 0 (more reduction held
// than shown); every analysis byte r (the first byte's bit 0 then set for scope samples, cleared
// otherwise, and the four bytes after the bands 0). Temperature and input status as in the static pattern.
uint8_t sim_ramp_byte(uint32_t record_index);
