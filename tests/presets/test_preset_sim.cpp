// Preset transfers and the save of the live preset against the simulated processor, over a real link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "core/link/ap_iface.h"
#include "core/model/live_settings.h"
#include "presets/device_send.h"
#include "presets/live_preset.h"
#include "presets/preset_transfer.h"
#include "presets/pset_sum_table.h"
#include "sim/sim_server.h"
#include "tests/presets/preset_fakes.h"
#include "tests/support/read_states.h"

using namespace preset_test;

namespace {

constexpr const char* SIM_ADDRESS = "127.0.0.131";

// Polls while serving events; the bound is reached only by a failure.
bool wait_for(const std::function<bool()>& done, int limit_ms = 10000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// What the main window would keep: only the counts these tests look at.
class tcCountingHooks : public tcApHooks {
  public:
    void connect_accepted() override { ++accepted; }
    void connect_rejected() override {}
    void store_version(const uint8_t*) override {}
    void store_macaddr(const uint8_t*) override { ++macs; }
    void add_event(const uint8_t*, bool, bool) override {}
    void clear_events() override {}
    void update_settings_info(uint16_t, const PSET_SUM&) override {}
    void forward_download_reply(uint16_t, uint16_t, uint16_t, const char*) override {}
    void summary_changed() override { ++summaries; }
    void debug_text(const char*) override {}

    std::atomic<int> accepted{0};
    std::atomic<int> macs{0};
    std::atomic<int> summaries{0};
};

class PresetSimTest : public ::testing::Test {
  protected:
    PresetSimTest() : live(8, nullptr) {
        context.iface = [this]() { return iface.get(); };
        context.online = [this]() { return iface && iface->is_connected() && logged_in.load(); };
        context.live_settings = &live;
        context.table = &table;
        context.read_state = &read_state;
        context.boxes = &boxes;
        context.summary_changed = [this]() { ++summary_signals; };
        grabber.reset(new tcPresetGrabber(context, short_timings(5000)));
        pusher.reset(new tcPresetPusher(context, short_timings(5000)));
        context.pusher = pusher.get();  // a save waits on it, as the program's does
    }
    ~PresetSimTest() override {
        iface.reset();  // the link thread ends before the objects it reports to
        if (sim) sim->stop();
    }

    // Starts the processor, lets the test arrange its presets, connects, logs in and waits until the
    // program mirrors it.
    void start(const std::function<void(tcSimDevice&)>& arrange = nullptr) {
        tsSimConfig config;
        config.listen_address = SIM_ADDRESS;
        config.port = 0;
        config.timings.meter_interval_ms = 10;
        config.on_frame_received = [this](uint16_t id, int) {
            std::lock_guard<std::mutex> guard(received_lock);
            received.push_back(id);
        };
        sim.reset(new tcSimServer(config));
        std::string error;
        ASSERT_TRUE(sim->start(error)) << error;
        if (arrange) sim->with_device(arrange);

        tsApIfaceContext ctx;
        ctx.live_settings = &live;
        ctx.hooks = &hooks;
        ctx.preset_table = &table;
        ctx.grabber = grabber.get();
        ctx.pusher = pusher.get();
        ctx.link_options.connect_timeout_ms = 2000;
        ctx.link_options.receive_wait_ms = 2000;
        ctx.link_options.retry_pause_ms = 20;
        ctx.link_options.send_limit_ms = 2000;
        ctx.link_options.socket_buffer_bytes = 65536;
        iface.reset(new tcApIface(SIM_ADDRESS, sim->port(), TCP_CALLBACKS{this, nullptr, &on_state}, ctx));
        ASSERT_TRUE(wait_for([this]() { return iface->is_connected(); }));
        ASSERT_GT(iface->tx_connect(0xFFFFFFFFu), 0);
        ASSERT_TRUE(wait_for([this]() { return hooks.accepted.load() > 0 && hooks.macs.load() > 0; }));
        logged_in.store(true);
    }

    // After a lost link: logs in on the new connection and waits until the processor has told everything
    // (its summaries included, which would end a push to any slot).
    void login_again() {
        ASSERT_TRUE(wait_for([this]() { return iface->is_connected(); }));
        const int macs = hooks.macs.load();
        ASSERT_GT(iface->tx_connect(0xFFFFFFFFu), 0);
        ASSERT_TRUE(wait_for([&]() { return hooks.macs.load() > macs; }));
        logged_in.store(true);
    }

    // As the main window does when the link drops: off line, and, unless told otherwise, the waiting
    // transfers are ended. Link thread.
    static void on_state(void* user, int code) {
        auto* self = static_cast<PresetSimTest*>(user);
        if (code != TCP_STATE_DISCONNECTED) return;
        self->logged_in.store(false);
        if (self->abort_on_loss.load()) {
            self->grabber->abort();
            self->pusher->abort();
        }
    }

    std::vector<uint16_t> received_since(size_t mark) {
        std::lock_guard<std::mutex> guard(received_lock);
        return std::vector<uint16_t>(received.begin() + static_cast<long>(mark), received.end());
    }
    size_t received_count() {
        std::lock_guard<std::mutex> guard(received_lock);
        return received.size();
    }

    // A preset the processor holds in a slot: values, record with name and lock.
    static void put_preset(tcSimDevice& d, int slot, const char* name, uint8_t lock, uint32_t salt) {
        d.lock_preset(slot, PSET_UNLOCKED);
        SETTINGS values;
        values.init();
        make_distinct(values, salt);
        PSET_SUM r;
        r.init();
        pset_set_name(r.name, name);
        ASSERT_TRUE(d.store_preset(slot, values, r));
        ASSERT_TRUE(d.lock_preset(slot, lock));
    }

    tcLiveSettings live;
    PSET_SUM_TABLE table;
    tcCountingHooks hooks;
    tcRecordingBoxes boxes;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    std::unique_ptr<tcPresetGrabber> grabber;
    std::unique_ptr<tcPresetPusher> pusher;
    std::unique_ptr<tcSimServer> sim;
    std::unique_ptr<tcApIface> iface;
    std::atomic<bool> logged_in{false};
    std::atomic<bool> abort_on_loss{true};
    int summary_signals = 0;
    std::mutex received_lock;
    std::vector<uint16_t> received;
};

}  // namespace

TEST_F(PresetSimTest, GrabBringsTheSlotsValues) {
    start([](tcSimDevice& d) {
        put_preset(d, 20, "Twenty", PSET_UNLOCKED, 0);
        put_preset(d, 21, "Twenty-one", PSET_UNLOCKED, 1);
    });
    for (int slot : {20, 21}) {
        SETTINGS dest;
        dest.init();
        ASSERT_EQ(grabber->grab_preset(nullptr, static_cast<uint8_t>(slot), &dest), 0);
        int differ = -1;
        sim->read_device(
            [&](const tcSimDevice& d) { differ = count_differences(dest, *d.preset_settings(slot)); });
        EXPECT_EQ(differ, 0) << slot;
    }
}

// Slot 6's summary arrives while a push to slot 5 waits: the push goes on waiting, and ends on slot 5's.
TEST_F(PresetSimTest, PushEndsOnItsOwnSlotsSummary) {
    start([](tcSimDevice& d) {
        put_preset(d, 5, "Five", PSET_UNLOCKED, 0);
        put_preset(d, 6, "Six", PSET_LOCKED, 1);
    });
    SETTINGS values;
    values.init();
    make_distinct(values, 2);
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, "Pushed");

    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);  // the push itself is taken in, not answered
    bool still_waiting_after_six = false;
    const int summaries_before = hooks.summaries.load();
    QTimer::singleShot(0, [&]() {
        // Deleting the locked slot 6 is refused with slot 6's summary.
        iface->tx_pset_delete(6, 1);
        ASSERT_TRUE(wait_for([&]() { return hooks.summaries.load() > summaries_before; }));
        still_waiting_after_six = pusher->waiting_preset() == 5;
        sim->set_fault(tcSimFault::STALL_TRANSFERS, false);
        iface->tx_pset_sum(5, sum);  // answered with slot 5's record
    });
    EXPECT_EQ(pusher->push_preset(nullptr, 5, values, sum), 0);
    EXPECT_TRUE(still_waiting_after_six);
    EXPECT_EQ(pset_name_text(table.record(5).name), tcString("Pushed"));
    EXPECT_EQ(pset_name_text(table.record(6).name), tcString("Six"));
    int differ = -1;
    sim->read_device(
        [&](const tcSimDevice& d) { differ = count_differences(values, *d.preset_settings(5)); });
    EXPECT_EQ(differ, 0);
}

TEST_F(PresetSimTest, SilentProcessorEndsTheWaitWithNothingStored) {
    start([](tcSimDevice& d) { put_preset(d, 30, "Thirty", PSET_UNLOCKED, 0); });
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    grabber->set_timings(short_timings(150));
    pusher->set_timings(short_timings(150));
    const PSET_SUM before = table.record(31);

    SETTINGS dest;
    dest.init();
    EXPECT_EQ(grabber->grab_preset(nullptr, 30, &dest), -1);
    EXPECT_EQ(differences_from_defaults(dest), 0);

    SETTINGS values;
    values.init();
    PSET_SUM sum;
    sum.init();
    pset_set_name(sum.name, "Never echoed");
    EXPECT_EQ(pusher->push_preset(nullptr, 31, values, sum), -1);
    const PSET_SUM after = table.record(31);
    EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    EXPECT_FALSE(grabber->busy());
    EXPECT_FALSE(pusher->busy());
}

// The link drops while a grab and a push wait: whether the loss is reported to the transfer or only seen
// as the program going off line, the wait ends at once with -1, long before the time-out.
TEST_F(PresetSimTest, DroppedLinkEndsTheWait) {
    start([](tcSimDevice& d) { put_preset(d, 40, "Forty", PSET_UNLOCKED, 0); });
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    for (bool reported : {true, false}) {
        abort_on_loss.store(reported);
        if (!logged_in.load()) login_again();
        if (HasFatalFailure()) return;
        SETTINGS dest;
        dest.init();
        QTimer::singleShot(20, [this]() { sim->drop_link(); });
        auto start_time = std::chrono::steady_clock::now();
        EXPECT_EQ(grabber->grab_preset(nullptr, 40, &dest), -1) << reported;
        EXPECT_LT(std::chrono::steady_clock::now() - start_time, std::chrono::milliseconds(4000));
        EXPECT_EQ(differences_from_defaults(dest), 0);

        // And a push, after logging in again.
        login_again();
        if (HasFatalFailure()) return;
        PSET_SUM sum;
        sum.init();
        QTimer::singleShot(20, [this]() { sim->drop_link(); });
        start_time = std::chrono::steady_clock::now();
        EXPECT_EQ(pusher->push_preset(nullptr, 41, dest, sum), -1) << reported;
        EXPECT_LT(std::chrono::steady_clock::now() - start_time, std::chrono::milliseconds(4000));
    }
}

TEST_F(PresetSimTest, SaveSendsItsFramesInOrderAndTheProcessorKeepsThePreset) {
    start([](tcSimDevice& d) {
        put_preset(d, 50, "Locked", PSET_LOCKED, 0);
        d.lock_preset(51, PSET_UNLOCKED);
    });
    make_distinct(*live.current_settings(), 1);

    // A locked occupied slot: refused with the box, nothing sent.
    size_t mark = received_count();
    save_device_preset(context, reading_of(context), 50, tcString("Try"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The destination preset is locked."));
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Save preset"));

    // An unlocked slot: saved, in order.
    save_device_preset(context, reading_of(context), 51, tcString("Evening"));
    ASSERT_TRUE(wait_for([&]() {
        const std::vector<uint16_t> ids = received_since(mark);
        return !ids.empty() && ids.back() == SETTINGS_INFO_MSG;
    }));
    const std::vector<uint16_t> expect = {PSET_MSG,        PSET_MSG,     PSET_MSG,         PSET_MSG,
                                          PSET_RENAME_MSG, PSET_SUM_MSG, SETTINGS_INFO_MSG};
    EXPECT_EQ(received_since(mark), expect);
    EXPECT_EQ(summary_signals, 1);

    PSET_SUM record;
    int differ = -1;
    sim->read_device([&](const tcSimDevice& d) {
        record = d.preset_record(51);
        differ = count_differences(*live.current_settings(), *d.preset_settings(51));
    });
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(pset_name_text(record.name), tcString("Evening"));
    EXPECT_EQ(record.crc_other, table.record(51).crc_other);
    EXPECT_EQ(pset_name_text(sim->preset_record(50).name), tcString("Locked"));
}
