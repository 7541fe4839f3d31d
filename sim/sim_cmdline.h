// The command line of the simulated processor program, kr770sim.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/sim_device.h"
#include "sim/sim_faults.h"
#include "sim/sim_meters.h"

// A fault named on the command line, with its numbers (param2 only for a fault of two).
struct tsSimFaultSetting {
    tcSimFault fault;
    int param;
    int param2;
};

struct tsSimCommandLine {
    bool help = false;
    std::string listen_address = "127.0.0.1";
    uint16_t port = 55900;
    bool has_password = false;
    std::string password;  // never printed or logged
    bool log_frames = false;
    int meter_interval_ms = 100;
    tcSimMeterPattern meter_pattern = tcSimMeterPattern::LIVE;
    int live_preset = SIM_START_PRESET;  // a preset slot, 0-79; given as the preset's number, 1-80
    std::vector<tsSimFaultSetting> faults;
    // The clock setting the processor starts with: manual or time-server mode, the server, and the offset in
    // seconds, any 32-bit number, so that a damaged setting can be shown to the program.
    uint8_t clock_mode = 0;
    uint8_t sntp_server[4] = {0, 0, 0, 0};
    int32_t tz_offset = 0;
};

// Options take their value as the next argument or after "=" (--port=0). False with a reason on an unknown
// option, a missing or bad value; the reason never contains the password.
bool sim_parse_command_line(int argc, const char* const* argv, tsSimCommandLine& out, std::string& error);

// What --help prints.
std::string sim_usage_text();
