// The simulated processor as a peer on the network: it listens on a TCP address, serves one program at a time
// with the device protocol, sends meter datagrams from its own address, and lets its owner switch faults on,
// drop the link and make changes on the processor's side.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/sim_device.h"
#include "sim/sim_faults.h"
#include "sim/sim_session.h"

struct tsSimConfig {
    std::string listen_address = "127.0.0.1";  // a dotted IPv4 address
    uint16_t port = 55900;                     // 0 picks a free port; port() tells which
    // With require_password, a login is accepted only with this checksum (the CRC-32 of the password); it
    // becomes the processor's login password checksum, which the program may change later.
    bool require_password = false;
    uint32_t login_checksum = 0;
    // The preset slot (0-79) live slot 0 starts on; it must hold a preset.
    int live_preset = SIM_START_PRESET;
    tsSimTimings timings;
    // Called for every whole frame received, with its id and total length, on the server's thread.
    std::function<void(uint16_t id, int length)> on_frame_received;
    // What the processor has to say about refused or odd input, on the server's thread.
    std::function<void(const std::string& line)> on_log;
    // A program that stops reading while this much waits to go out loses its link.
    size_t max_pending_bytes = 4u * 1024u * 1024u;
};

class tcSimServer : private tcSimOutput {
  public:
    explicit tcSimServer(const tsSimConfig& config);
    ~tcSimServer() override;
    tcSimServer(const tcSimServer&) = delete;
    tcSimServer& operator=(const tcSimServer&) = delete;

    // Binds the address and port and starts serving. False with a reason when the address is no dotted IPv4
    // address, the port is taken, or the server runs already.
    bool start(std::string& error);
    // Closes the link and the sockets and ends the server's thread; later calls do nothing.
    void stop();

    const std::string& address() const { return m_config.listen_address; }
    uint16_t port() const { return m_port; }

    // Faults, switched at any time; they act from the next frame or record on. param2 is the second number of
    // a fault that takes two (drop-after: param the message id, param2 the time).
    void set_fault(tcSimFault fault, bool on, int param = 0, int param2 = 0);
    bool fault_on(tcSimFault fault) const { return m_faults.on(fault); }
    void clear_faults() { m_faults.clear_all(); }
    // What the withholding faults held back on this connection goes to the program now, in order: a reply
    // that comes late; and the takes that wait (late-take) are done now.
    void release_withheld();
    // Only the oldest answer held back goes now (all its frames), or the oldest take that waits is done;
    // later ones stay held.
    void release_first_withheld();

    bool connected() const;
    bool logged_in() const;
    // Closes the current connection as a processor that lost its network would; the next one is accepted.
    void drop_link();

    // Changes made on the processor itself (its front panel), reported to a logged-in program.
    void set_global(uint16_t id, uint32_t raw);
    void set_live_raw(int slot, uint16_t id, uint32_t raw);  // raw: a float's step, an int's or bool's value
    bool rename_preset(int slot, const char* name);
    bool lock_preset(int slot, uint8_t lock);
    void delete_preset(int slot);

    // Reads and changes of the device under the server's lock; nothing is reported to the program.
    void with_device(const std::function<void(tcSimDevice&)>& fn);
    void read_device(const std::function<void(const tcSimDevice&)>& fn) const;
    // Shortcuts for what tests look at most.
    uint32_t global_raw(uint16_t id) const;
    uint32_t live_raw(int slot, uint16_t id) const;
    PSET_SUM live_record(int slot) const;
    PSET_SUM preset_record(int slot) const;
    tsSimStats stats() const;

  private:
    class tcAssembler;

    void run();
    void accept_one();
    void receive();
    void flush();
    void close_client(const char* why);
    void wake();
    int poll_timeout_ms();

    // tcSimOutput, called with the lock held.
    void send_frame(const uint8_t* frame, int length) override;
    void send_datagram(const uint8_t* bytes, int length, uint32_t address, uint16_t port) override;
    void log(const std::string& line) override;
    void queue(const uint8_t* bytes, size_t count);

    tsSimConfig m_config;
    tcSimFaults m_faults;
    uint32_t m_address = 0;  // network order
    uint16_t m_port = 0;

    mutable std::recursive_mutex m_lock;  // guards everything below but the sockets' numbers
    tcSimDevice m_device;
    tsSimStats m_stats;
    std::unique_ptr<tcSimSession> m_session;
    std::unique_ptr<tcAssembler> m_assembler;
    std::vector<uint8_t> m_out;  // bytes for the program, from m_out_pos on
    size_t m_out_pos = 0;
    uint32_t m_fault_seed = 0;
    bool m_drop_requested = false;

    int m_listener = -1;
    int m_client = -1;
    int m_udp = -1;
    int m_wake_read = -1;
    int m_wake_write = -1;
    std::thread m_thread;
    bool m_running = false;
    bool m_stopping = false;  // under m_lock
};
