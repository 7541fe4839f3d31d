// A fixture that starts the simulated processor on its own loopback address and connects the program's
// protocol object to it, with stand-ins for the main window's records, the preset table and the preset
// grabber and pusher; and the polling wait every link test uses.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/base/crc32.h"
#include "core/link/ap_iface.h"
#include "core/link/meter_receiver.h"
#include "core/link/read_state.h"
#include "core/model/globals.h"
#include "core/model/live_settings.h"
#include "platform/sockets.h"
#include "sim/sim_server.h"

namespace sim_test {

// Polls in short steps until the condition holds; gives up after a generous bound that only a failure
// reaches.
inline bool wait_for(const std::function<bool()>& done, int limit_ms = 15000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

inline uint32_t crc_of(const char* text) { return crc32_buffer(text, std::strlen(text)); }

// The main window's records as the protocol object fills them.
class tcProgramHooks : public tcApHooks {
  public:
    struct tsReply {
        uint16_t block, blocks, kind;
        std::string text;
    };

    void connect_accepted() override {
        std::lock_guard<std::mutex> g(lock);
        ++accepted;
    }
    void connect_rejected() override {
        std::lock_guard<std::mutex> g(lock);
        ++rejected;
    }
    void store_version(const uint8_t* record) override {
        {
            std::lock_guard<std::mutex> g(lock);
            version.assign(record, record + VERSION_RECORD_SIZE);
        }
        if (records_to) records_to->store_version(record);
    }
    void store_macaddr(const uint8_t* m) override {
        {
            std::lock_guard<std::mutex> g(lock);
            mac.assign(m, m + MACADDR_SIZE);
            ++macs;
        }
        if (records_to) records_to->store_macaddr(m);
    }
    void add_event(const uint8_t* event, bool clear_first, bool signal_after) override {
        {
            std::lock_guard<std::mutex> g(lock);
            if (clear_first) events.clear();
            if (events.size() < 1000) {
                tsSimEvent e;
                std::memcpy(e.data(), event, EVENT_RECORD_SIZE);
                events.push_back(e);
            }
            if (signal_after) ++event_signals;
        }
        if (records_to) records_to->add_event(event, clear_first, signal_after);
    }
    void clear_events() override {
        {
            std::lock_guard<std::mutex> g(lock);
            events.clear();
            ++event_signals;
        }
        if (records_to) records_to->clear_events();
    }
    void update_settings_info(uint16_t slot, const PSET_SUM& record) override {
        std::lock_guard<std::mutex> g(lock);
        if (slot < SIM_LIVE_SLOTS) {
            info[slot] = record;
            ++infos[slot];
        }
    }
    void forward_download_reply(uint16_t block, uint16_t blocks, uint16_t kind, const char* text) override {
        {
            std::lock_guard<std::mutex> g(lock);
            replies.push_back({block, blocks, kind, text});
        }
        if (download_replies) download_replies->forward_download_reply(block, blocks, kind, text);
    }
    void summary_changed() override {
        {
            std::lock_guard<std::mutex> g(lock);
            ++summary_changes;
        }
        if (summaries_to) summaries_to->summary_changed();
    }
    void state_report_taken() override {
        std::lock_guard<std::mutex> g(lock);
        ++reports_taken;
    }
    void state_read(int kind, const uint16_t* items, int count) override {
        {
            std::lock_guard<std::mutex> g(lock);
            if (kind >= 0 && kind < READ_KIND_COUNT) reads[kind] += count > 0 ? count : 1;
        }
        if (records_to) records_to->state_read(kind, items, count);
    }

    template <typename T>
    T read(const std::function<T()>& fn) {
        std::lock_guard<std::mutex> g(lock);
        return fn();
    }

    std::mutex lock;
    int accepted = 0;
    int rejected = 0;
    int macs = 0;
    int event_signals = 0;
    int summary_changes = 0;
    int reports_taken = 0;            // the processor's report after a login was over, changes could go out
    int reads[READ_KIND_COUNT] = {};  // items reported read, by kind (1 for a kind read whole)
    std::vector<uint8_t> version;
    std::vector<uint8_t> mac;
    std::vector<tsSimEvent> events;
    PSET_SUM info[SIM_LIVE_SLOTS] = {};
    int infos[SIM_LIVE_SLOTS] = {};
    std::vector<tsReply> replies;
    // Where download replies go on to, as the program's signal adapter takes them; set before connecting.
    tcApHooks* download_replies = nullptr;
    // Where version, MAC address and event reports, and the reports of state read, go on to, likewise.
    tcApHooks* records_to = nullptr;
    // Where announcements of a changed preset table go on to, likewise.
    tcApHooks* summaries_to = nullptr;
};

class tcProgramTable : public tcApPresetTable {
  public:
    tcProgramTable() { std::memset(records, 0, sizeof records); }
    void store_received(uint16_t slot, const PSET_SUM& record) override {
        std::lock_guard<std::mutex> g(lock);
        if (slot < 80) records[slot] = record;
    }
    void set_name(uint16_t slot, const char* name) override {
        std::lock_guard<std::mutex> g(lock);
        if (slot < 80) pset_set_name(records[slot].name, name);
    }
    void clear_range(uint16_t first, uint16_t count) override {
        std::lock_guard<std::mutex> g(lock);
        for (int s = first; s < first + count && s < 80; ++s) std::memset(&records[s], 0, sizeof records[s]);
    }
    void set_lock(uint16_t slot, uint8_t lock_byte) override {
        std::lock_guard<std::mutex> g(lock);
        if (slot < 80) records[slot].lock = lock_byte;
    }
    PSET_SUM get(int slot) {
        std::lock_guard<std::mutex> g(lock);
        return records[slot];
    }

  private:
    std::mutex lock;
    PSET_SUM records[80];
};

class tcProgramGrabber : public tcApGrabTarget {
  public:
    tcProgramGrabber() { settings.init(); }
    int waiting_preset() const override { return preset.load(); }
    tcSettings* grab_settings() override { return &settings; }
    void set_done(int) override { done.store(true); }
    std::atomic<int> preset{AP_NO_PRESET};
    std::atomic<bool> done{false};
    SETTINGS settings;
};

class tcProgramPusher : public tcApPushTarget {
  public:
    int waiting_preset() const override { return preset.load(); }
    void set_done(int) override { done.store(true); }
    std::atomic<int> preset{AP_NO_PRESET};
    std::atomic<bool> done{false};
};

// A UDP port with nine free ones behind it, for the meter receiver: tests run in parallel and must not
// compete for the program's fixed port range.
// The loopback address a test's processor listens on: 127.0.0.host for hosts below 256, and the next
// addresses of the loopback range (127.0.1.x, ...) beyond, so every test can have one of its own.
inline std::string loopback(int host) {
    return "127.0." + std::to_string(host / 256) + "." + std::to_string(host % 256);
}

inline uint16_t free_udp_port() {
    for (int attempt = 0; attempt < 50; ++attempt) {
        tsSocket s = sock_udp_create();
        if (s == KR_NO_SOCKET) continue;
        uint16_t port = 0;
        if (sock_bind(s, sock_ipv4(127, 0, 0, 1), 0)) port = sock_local_port(s);
        sock_close(s);
        if (port != 0 && port < 65000) return port;
    }
    return 0;
}

class SimLinkTest : public ::testing::Test {
  protected:
    void TearDown() override {
        iface.reset();  // ends the link thread first: nothing calls into the objects below any more
        if (meters) meters->close();
        meters.reset();
        if (sim) sim->stop();
    }

    // The processor on 127.0.0.host, on a port of its own choice.
    void start_sim(int host, const std::function<void(tsSimConfig&)>& adjust = nullptr) {
        tsSimConfig config;
        config.listen_address = loopback(host);
        config.port = 0;
        config.timings.meter_interval_ms = 10;
        config.timings.flash_step_ms = 5;
        if (adjust) adjust(config);
        sim.reset(new tcSimServer(config));
        std::string error;
        ASSERT_TRUE(sim->start(error)) << error;
        ASSERT_NE(sim->port(), 0);
    }

    static void on_state(void* user, int code) {
        auto* self = static_cast<SimLinkTest*>(user);
        if (code == TCP_STATE_CONNECTED) self->connects.fetch_add(1);
        if (code == TCP_STATE_DISCONNECTED) self->disconnects.fetch_add(1);
    }

    void connect_program() {
        live.reset(new tcLiveSettings(SIM_LIVE_SLOTS, nullptr));
        send_flags.reset(new tcLiveSettingsDirty(1));
        globals.reset(new GLOBALS());
        globals->init();
        meters.reset(new METERIFACE(nullptr, nullptr, free_udp_port(), 200));
        ASSERT_TRUE(meters->is_receiving());
        ASSERT_TRUE(meters->set_expected_sender(sim->address().c_str()));
        tsApIfaceContext ctx;
        ctx.live_settings = live.get();
        ctx.send_flags = send_flags.get();
        ctx.globals = globals.get();
        ctx.globals_send_flags = &globals_send_flags;
        ctx.meters = meters.get();
        ctx.hooks = &hooks;
        ctx.preset_table = table_in_use ? table_in_use : &table;
        ctx.grabber = grabber_in_use ? grabber_in_use : &grabber;
        ctx.pusher = pusher_in_use ? pusher_in_use : &pusher;
        ctx.tcp_meters = &tcp_meters;
        ctx.link_options.connect_timeout_ms = 2000;
        ctx.link_options.receive_wait_ms = 5000;
        ctx.link_options.retry_pause_ms = 20;
        ctx.link_options.send_limit_ms = 5000;
        ctx.link_options.socket_buffer_bytes = 65536;
        ctx.login_report = login_report;
        TCP_CALLBACKS cb{this, nullptr, &SimLinkTest::on_state};
        iface.reset(new tcApIface(sim->address().c_str(), sim->port(), cb, ctx));
    }

    int accepted() {
        return hooks.read<int>([&] { return hooks.accepted; });
    }
    int rejected() {
        return hooks.read<int>([&] { return hooks.rejected; });
    }
    int macs() {
        return hooks.read<int>([&] { return hooks.macs; });
    }

    // Sends the login once the link is up (as the main window does on every new connection) and waits for
    // the processor's verdict.
    void login(uint32_t checksum, bool expect_accept = true) {
        const int before_a = accepted(), before_r = rejected();
        ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
        ASSERT_GT(iface->tx_connect(checksum), 0);
        ASSERT_TRUE(wait_for([&] { return accepted() > before_a || rejected() > before_r; }));
        EXPECT_EQ(accepted() > before_a, expect_accept);
    }

    int reports_taken() {
        return hooks.read<int>([&] { return hooks.reports_taken; });
    }

    // The MAC address is the last thing the processor tells after a login; changes are taken once the
    // program has seen the end of that report.
    void wait_mirrored(int logins = 1) {
        ASSERT_TRUE(wait_for([&] { return macs() >= logins && reports_taken() >= logins; }));
    }

    // Starts the processor and connects and logs the program in; on return the program mirrors it.
    void start_and_login(int host, const std::function<void(tsSimConfig&)>& adjust = nullptr) {
        start_sim(host, adjust);
        if (HasFatalFailure()) return;
        connect_program();
        if (HasFatalFailure()) return;
        login(0xFFFFFFFFu);
        if (HasFatalFailure()) return;
        wait_mirrored();
    }

    // Every value and the three checksums of the program's live slot against the processor's.
    void expect_live_slot_mirrored(int slot) {
        SETTINGS* mine = live->settings(static_cast<uint16_t>(slot));
        ASSERT_NE(mine, nullptr);
        int differ = 0;
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
            if (mine->get_raw(id) != sim->live_raw(slot, id)) ++differ;
        }
        EXPECT_EQ(differ, 0) << "live values that differ";
    }

    std::unique_ptr<tcSimServer> sim;
    std::unique_ptr<tcLiveSettings> live;
    std::unique_ptr<tcLiveSettingsDirty> send_flags;
    std::unique_ptr<GLOBALS> globals;
    GLOBALS_FLAGS
    globals_send_flags;  // the device-wide settings waiting to be sent, as tx_globals takes them
    std::unique_ptr<METERIFACE> meters;
    tcProgramHooks hooks;
    tcProgramTable table;
    tcProgramGrabber grabber;
    tcProgramPusher pusher;
    // The program's own preset table, grabber and pusher in place of the stand-ins, when a test sets them
    // before connecting.
    tcApPresetTable* table_in_use = nullptr;
    tcApGrabTarget* grabber_in_use = nullptr;
    tcApPushTarget* pusher_in_use = nullptr;
    std::atomic<bool> tcp_meters{false};
    // When the processor's report after a login counts as over; a test may change it before connecting.
    tsLoginReportTimings login_report{100, 3000};
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::unique_ptr<tcApIface> iface;
};

}  // namespace sim_test
