/*
 * Turns the program's arguments into a tsSimCommandLine and composes the help text. The parser
 * walks the arguments once from left to right, splits "--name=value", and has two lambdas settle
 * whether an option has the value it needs or one it must not have. The number helpers check
 * digits and range before anything is converted to a narrower type. The first bad argument ends
 * the parse with a message in error. A repeated option overrides the earlier one, except --fault,
 * which adds to a list.
 */
#include "sim/sim_cmdline.h"

#include <cstdlib>
#include <cstring>

#include "platform/sockets.h"

namespace {

// Accepts plain decimal digits only, so a sign, a blank or a trailing letter is refused, and value
// is written only on success. The length limit counts leading zeros too: "0080" gives 80, while
// eleven digits are refused whatever their value.
bool parse_number(const std::string& text, long lo, long hi, long& value) {
    if (text.empty() || text.size() > 10) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const long v = std::strtol(text.c_str(), nullptr, 10);
    if (v < lo || v > hi) return false;
    value = v;
    return true;
}

// A signed decimal number within a 32-bit integer.
bool parse_int32(const std::string& text, int32_t& value) {
    // The sign is taken off here because parse_number knows only digits. A lone "-" leaves no
    // digits and "--5" leaves "-5"; both are refused.
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    long magnitude = 0;
    // The magnitude may be one above the largest positive value, since -2147483648 is valid. The
    // same digits without the minus are caught by the check on v below.
    if (!parse_number(digits, 0, 2147483648L, magnitude)) return false;
    const long v = negative ? -magnitude : magnitude;
    if (v > 2147483647L) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

bool sim_parse_command_line(int argc, const char* const* argv, tsSimCommandLine& out, std::string& error) {
    // Everything is collected in a local copy, so a failed parse leaves the caller's out as it
    // was.
    tsSimCommandLine cl;
    for (int i = 1; i < argc; ++i) {
        // A null argument is read as an empty one, which matches no option and ends as unknown.
        std::string arg = argv[i] ? argv[i] : "";
        std::string value;
        bool inline_value = false;
        const size_t eq = arg.find('=');
        // The split is at the first "=", so later ones stay in the value: "--fault=NAME=3" gives
        // the option "--fault" and the value "NAME=3". Only arguments with two dashes are split;
        // "-h=1" stays whole and is unknown.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_value = true;
        }
        auto take_value = [&](const char* option) -> bool {
            // An inline value counts even when empty: "--port=" passes here and is refused later
            // by parse_number.
            if (inline_value) return true;
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                error = std::string("option ") + option + " needs a value";
                return false;
            }
            // Steps the loop's own index, so the value is not read again as an option. The next
            // argument is taken whatever it looks like: in "--listen --port" the text "--port"
            // becomes the address and fails that check.
            value = argv[++i];
            return true;
        };
        auto refuse_value = [&]() -> bool {
            if (!inline_value) return true;
            error = "option " + arg + " takes no value";
            return false;
        };

        if (arg == "--help" || arg == "-h") {
            if (!refuse_value()) return false;
            // The parse goes on after --help, so a bad argument behind it is still reported as an
            // error instead of the help being shown.
            cl.help = true;
        } else if (arg == "--listen") {
            if (!take_value("--listen")) return false;
            uint32_t address;
            // Parsed only as a check; the address is kept as text.
            if (!sock_parse_ipv4(value.c_str(), &address)) {
                error = "--listen: \"" + value + "\" is no IPv4 address (four numbers 0-255, dotted)";
                return false;
            }
            cl.listen_address = value;
        } else if (arg == "--port") {
            if (!take_value("--port")) return false;
            long port;
            if (!parse_number(value, 0, 65535, port)) {
                error = "--port: \"" + value + "\" is no port number from 0 to 65535";
                return false;
            }
            // The range check above makes this cast lossless.
            cl.port = static_cast<uint16_t>(port);
        } else if (arg == "--password") {
            if (!take_value("--password")) return false;
            // The flag, rather than the text, tells main that a password was given.
            cl.has_password = true;
            cl.password = value;
        } else if (arg == "--log-frames") {
            if (!refuse_value()) return false;
            cl.log_frames = true;
        } else if (arg == "--meter-interval") {
            if (!take_value("--meter-interval")) return false;
            long ms;
            if (!parse_number(value, 1, 60000, ms)) {
                error = "--meter-interval: \"" + value + "\" is no number of milliseconds from 1 to 60000";
                return false;
            }
            cl.meter_interval_ms = static_cast<int>(ms);
        } else if (arg == "--meter-pattern") {
            if (!take_value("--meter-pattern")) return false;
            if (!sim_meter_pattern_parse(value, cl.meter_pattern)) {
                error = "--meter-pattern: \"" + value + "\" is none of live, static, ramp";
                return false;
            }
        } else if (arg == "--live-preset") {
            if (!take_value("--live-preset")) return false;
            long number;
            if (!parse_number(value, 1, SIM_PRESET_COUNT, number)) {
                error = "--live-preset: \"" + value + "\" is no preset number from 1 to " +
                        std::to_string(SIM_PRESET_COUNT);
                return false;
            }
            // Users count presets from 1, the simulator from 0: "20" is stored as 19, and the
            // highest number accepted becomes SIM_PRESET_COUNT - 1.
            cl.live_preset = static_cast<int>(number) - 1;
        } else if (arg == "--clock") {
            if (!take_value("--clock")) return false;
            if (value != "manual" && value != "sntp") {
                error = "--clock: \"" + value + "\" is none of manual, sntp";
                return false;
            }
            // Only the two accepted words get this far, so anything other than "sntp" is "manual".
            cl.clock_mode = value == "sntp" ? 1 : 0;
        } else if (arg == "--sntp-server") {
            if (!take_value("--sntp-server")) return false;
            uint32_t address;
            if (!sock_parse_ipv4(value.c_str(), &address)) {
                error = "--sntp-server: \"" + value + "\" is no IPv4 address (four numbers 0-255, dotted)";
                return false;
            }
            // Network order: the first octet is the first byte in memory.
            std::memcpy(cl.sntp_server, &address, 4);
        } else if (arg == "--tz-offset") {
            if (!take_value("--tz-offset")) return false;
            if (!parse_int32(value, cl.tz_offset)) {
                error = "--tz-offset: \"" + value + "\" is no whole number of seconds within 32 bits";
                return false;
            }
        } else if (arg == "--fault") {
            if (!take_value("--fault")) return false;
            tcSimFault fault;
            int param = 0, param2 = 0;
            std::string why;
            if (!sim_fault_parse(value, fault, param, param2, why)) {
                error = "--fault: " + why;
                return false;
            }
            // Appended in the order given, which is also the order in which main switches the
            // faults on.
            cl.faults.push_back(tsSimFaultSetting{fault, param, param2});
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    out = cl;
    return true;
}

// The options and their defaults are written out as text here, so a changed default or range has
// to be changed in this text as well. Only the fault list is put together from the fault
// functions.
std::string sim_usage_text() {
    std::string t =
        "Usage: kr770sim [--listen ADDR] [--port N] [--password TEXT] [--log-frames]\n"
        "                [--meter-interval MS] [--meter-pattern live|static|ramp] [--live-preset N]\n"
        "                [--clock manual|sntp] [--sntp-server ADDR] [--tz-offset SECONDS]\n"
        "                [--fault NAME[=N[:M]]]...\n"
        "\n"
        "A simulated KR770HD processor: it speaks the device protocol on TCP, sends meter records over UDP\n"
        "(or on the link, when the program asks so) and serves one program at a time.\n"
        "\n"
        "Options:\n"
        "  --listen ADDR         IPv4 address to listen on (default 127.0.0.1)\n"
        "  --port N              TCP port (default 55900; 0 picks a free port)\n"
        "  --password TEXT       accept a login only with this password's checksum (default: accept any)\n"
        "  --log-frames          print one line per received frame: RX <id, 4 hex digits> <length>\n"
        "  --meter-interval MS   time between meter records (default 100)\n"
        "  --meter-pattern P     what the meters show: live (programme-like motion, the default), static "
        "(the\n"
        "                        same known bytes in every record) or ramp (every byte one step lower each\n"
        "                        record from the meter request on)\n"
        "  --live-preset N       the preset, 1 to 80, the live slot starts on (default 20, the factory\n"
        "                        preset \"Adult Hits\"; 31, \"WXKR Morning Drive\", is tweaked through the\n"
        "                        \"GUI Pro\" settings map, which the program's Sound page refuses)\n"
        "  --clock MODE          the clock setting it starts with: manual (the default) or sntp\n"
        "  --sntp-server ADDR    the time server it starts with (default 0.0.0.0)\n"
        "  --tz-offset SECONDS   the time-zone offset it starts with (default 0); any 32-bit number is\n"
        "                        taken, as a damaged setting would be reported\n"
        "  --fault NAME[=N[:M]]  switch a fault on; may be repeated. Faults:\n";
    // Relies on the tcSimFault values running from 0 to SIM_FAULT_COUNT - 1 without gaps.
    for (int i = 0; i < SIM_FAULT_COUNT; ++i) {
        const tcSimFault f = static_cast<tcSimFault>(i);
        std::string name = sim_fault_name(f);
        // Pads the name with blanks to 24 characters, so with the indent of 6 each help text
        // starts after 30. resize also cuts, so a name has to stay shorter than 24 to be shown
        // whole with a gap behind it.
        name.resize(24, ' ');
        t += "      " + name + sim_fault_help(f) + "\n";
    }
    t += "  -h, --help            show this text\n"
         "\n"
         "Once listening it prints \"kr770sim listening on ADDR:PORT\". It runs until SIGINT or SIGTERM.\n";
    return t;
}
