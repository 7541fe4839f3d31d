// The meter records of the simulated processor: levels that breathe, gain reduction that follows them, the
// device clock, and analysis data with some motion for whichever analysis view the program shows.
#pragma once

#include <cstdint>

#include "core/link/meter_receiver.h"
#include "sim/sim_device.h"

// What one record reports besides its sequence.
struct tsSimMeterInput {
    int64_t t_ms = 0;  // time of the record, steady milliseconds
    tsSimClock clock;
    int analysis_kind = 0;   // device-wide setting 0x200C: 0 FFT, 1 scope, 2 E vs F, 3 3-D, 4 SDR, 5 L-Clip
    int analysis_chain = 0;  // 0x200D: 0 FM, 1 HD
};

// Fills a whole record: tag, format version 2, the given sequence, clock and levels. The same input gives the
// same record.
void sim_fill_meter_record(METER_DATAGRAM& record, uint8_t sequence, const tsSimMeterInput& in);

// A level in dB (0 the top of the scale) as a meter byte: 255 + 4 x dB, a quarter dB a step, kept to 0..255.
uint8_t sim_meter_byte(double db);
