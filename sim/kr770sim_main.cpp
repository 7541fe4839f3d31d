// kr770sim: the simulated processor as a program of its own, until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "core/base/crc32.h"
#include "sim/sim_cmdline.h"
#include "sim/sim_server.h"

namespace {

// Held for a whole line: text and newline are two writes, between which another thread's line
// could otherwise fall.
std::mutex g_out_lock;

void print_line(FILE* to, const std::string& line) {
    std::lock_guard<std::mutex> hold(g_out_lock);
    std::fputs(line.c_str(), to);
    std::fputc('\n', to);
    // A piped stdout is normally block buffered; without the flush a reader waiting for the
    // listening line could wait on.
    std::fflush(to);
}

}  // namespace

int main(int argc, char** argv) {
    tsSimCommandLine cl;
    std::string error;
    if (!sim_parse_command_line(argc, argv, cl, error)) {
        print_line(stderr, "kr770sim: " + error + "\n(kr770sim --help lists the options)");
        // Exit status 2 means a bad command line, 1 a server that did not start, 0 help or a
        // normal stop.
        return 2;
    }
    if (cl.help) {
        std::fputs(sim_usage_text().c_str(), stdout);
        std::fflush(stdout);
        return 0;
    }

    // The signals are taken by sigwait below; every thread started from here on inherits the mask.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Must come before the server exists: a thread with these signals unblocked could receive one,
    // and its default action would end the process before server.stop().
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    tsSimConfig config;
    config.listen_address = cl.listen_address;
    config.port = cl.port;
    if (cl.has_password) {
        config.require_password = true;
        config.login_checksum = crc32_buffer(cl.password.data(), cl.password.size());
        // Only the checksum is kept.
        cl.password.assign(cl.password.size(), '\0');
        cl.password.clear();
    }
    config.timings.meter_interval_ms = cl.meter_interval_ms;
    config.timings.meter_pattern = cl.meter_pattern;
    config.live_preset = cl.live_preset;
    if (cl.log_frames) {
        config.on_frame_received = [](uint16_t id, int length) {
            char line[32];
            // The longest line fits: 3 characters, 4 hex digits, a space, at most 11 for the
            // length and the terminator make 20. Id 0x1A with length 12 gives "RX 001A 12".
            std::snprintf(line, sizeof line, "RX %04X %d", id, length);
            print_line(stdout, line);
        };
    }
    config.on_log = [](const std::string& line) { print_line(stderr, "kr770sim: " + line); };

    tcSimServer server(config);
    // Faults and clock setting go in before start, so the first connection already meets them.
    for (const tsSimFaultSetting& f : cl.faults) server.set_fault(f.fault, true, f.param, f.param2);
    server.with_device([&cl](tcSimDevice& device) {
        device.hold_clock_setting(cl.clock_mode, cl.sntp_server, cl.tz_offset);
    });
    if (!server.start(error)) {
        print_line(stderr, "kr770sim: " + error);
        return 1;
    }
    // The port is asked of the server, as cl.port may be 0 for a free one.
    print_line(stdout, "kr770sim listening on " + server.address() + ":" + std::to_string(server.port()));

    int signal_number = 0;
    // sigwait returns an error number on failure, so the loop waits again until a stop signal was
    // really taken.
    while (sigwait(&stop_signals, &signal_number) != 0) {
    }
    server.stop();
    return 0;
}
