// The link soak: the program's protocol object with its link thread (no window) against the simulated
// processor, with each of the processor's faults in turn and then a mix of them, while values of the live
// preset and device-wide settings are changed as the user would change them. After every phase the faults
// stop and the link recovers; then every change made on our side must be on the processor, the program's
// model must mirror the processor as the recovery leaves it and again after a fresh login, and nothing may
// hang. Live heap is compared between
// the first and the last round.
//
// The protocol has no acknowledgement of values: a frame that is on its way when the processor closes the
// link is gone. Such losses are counted from the processor's own tally of the frames it took, and only a
// change whose frame is provably among them is excused (it is made again and must then arrive); any other
// difference fails the soak.
//
// The short form runs with every test run. KR_SOAK_SECONDS asks for the long form of about that many
// seconds (scripts/soak.sh), KR_SOAK_SEED repeats a run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/base/tc_mutex.h"
#include "tests/sim/sim_link_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's count of live heap bytes; freed blocks it holds back are not in it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace sim_test {
namespace {

using Clock = std::chrono::steady_clock;

// The soak's own loopback address, away from every other link test.
constexpr int SOAK_HOST = 231;
// The short form: two rounds of short phases.
constexpr int SHORT_PHASE_MS = 800;
constexpr int SHORT_ROUNDS = 2;
// The long form's phases are longer; rounds repeat until the asked time is used.
constexpr int LONG_PHASE_MS = 2500;
// A settle (faults off, link back, changes checked) that takes longer than this is a hang.
constexpr int SETTLE_LIMIT_MS = 20000;
// No step of the driver may take longer than this; the watchdog ends the run when one does.
constexpr int WATCHDOG_MS = 60000;
// Live heap may grow this much from the end of the first round to the end of the last: room for caches
// and buffers that reach their size late, far below what a leak per connection or per frame piles up.
constexpr long HEAP_GROWTH_LIMIT = 8L * 1024 * 1024;
// A login without a verdict, or a refused one, is sent again after this long (the window would ask
// for a password).
constexpr int LOGIN_RETRY_MS = 300;
// A preset fetch that is not answered in this time is given up, as the grabber's own wait is.
constexpr int GRAB_WAIT_MS = 500;

int env_number(const char* name, int fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end && *end == 0 && value > 0 && value < 1000000 ? static_cast<int>(value) : fallback;
}

long heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

long rss_bytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

struct tsPhase {
    const char* name;
    std::vector<tcSimFault> faults;
    int param;           // for drop-link: the most ms after the login; for firmware-error: the block
    bool drops;          // the processor also loses its network now and then
    bool mixed = false;  // faults change at random every few hundred ms
};

std::vector<tsPhase> phases() {
    using F = tcSimFault;
    return {
        {"reject-login", {F::REJECT_LOGIN}, 0, false},
        {"drop-link", {F::DROP_LINK}, 150, true},
        {"stall", {F::STALL_TRANSFERS}, 0, false},
        {"split-frames", {F::SPLIT_FRAMES}, 0, false},
        {"garbage", {F::GARBAGE}, 0, false},
        {"unknown-ids", {F::UNKNOWN_IDS}, 0, false},
        {"short-frames", {F::SHORT_FRAMES}, 0, false},
        {"overcount", {F::OVERCOUNT}, 0, false},
        {"stale-meter-sequence", {F::STALE_METER_SEQUENCE}, 0, false},
        {"stale-meter-version", {F::STALE_METER_VERSION}, 0, false},
        {"oversize-datagrams", {F::OVERSIZE_DATAGRAMS}, 0, false},
        {"firmware-error", {F::FIRMWARE_ERROR}, 2, false},
        {"mixed", {}, 0, true, true},
    };
}

// What the soak did, for the report.
struct tsSoakFigures {
    int rounds = 0;
    long changes = 0;   // values changed on our side
    long verified = 0;  // changed values found on the processor, summed over the checks
    int checks = 0;
    long lost_in_flight = 0;  // changes whose frame the closing link took with it, made again
    long frames_sent = 0;     // value frames the link took
    long logins = 0;          // accepted
    long rejected_logins = 0;
    long disconnects = 0;
    long grabs_answered = 0;
    long grabs_unanswered = 0;
    long meter_records = 0;
    long firmware_errors = 0;
    long heap_first = 0, heap_last = 0;
    long rss_first = 0, rss_last = 0;
};

// One change-carrying id: what our side last set, and the value frame that last carried it.
struct tsChangeRecord {
    bool changed = false;
    uint32_t intended = 0;
    long frame = -1;  // serial of the last value frame the link took with this id in it
    long epoch = -1;  // the login that frame went out on
};

class LinkSoakTest : public SimLinkTest {
  protected:
    void SetUp() override {
        seed = static_cast<unsigned>(env_number("KR_SOAK_SEED", 2028));
        rng.seed(seed);
        const int seconds = env_number("KR_SOAK_SECONDS", 0);
        long_form = seconds > 0;
        phase_ms = long_form ? LONG_PHASE_MS : SHORT_PHASE_MS;
        deadline_ms = now_ms() + int64_t(seconds) * 1000;
        SETTINGS probe;
        probe.init();
        for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
            const uint16_t id = PARAM_DICT[i].id;
            if (probe.get_raw_max(id) > probe.get_raw_min(id)) params.push_back(id);
        }
        for (int i = 0; i < GLOBAL_DICT_COUNT; ++i) global_ids.push_back(GLOBAL_DICT[i].id);
        watchdog = std::thread([this] { watch(); });
    }

    void TearDown() override {
        stamp("tear-down");
        SimLinkTest::TearDown();
        finished = true;
        watchdog.join();
    }

    // ---- no hang -----------------------------------------------------------------------------------

    void stamp(const char* what) {
        progress_ms = now_ms();
        activity = what;
    }

    void watch() {
        while (!finished) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!finished && now_ms() - progress_ms.load() > WATCHDOG_MS) {
                std::fprintf(stderr, "link soak: no progress for %d ms in \"%s\" (seed %u)\n", WATCHDOG_MS,
                             activity.load(), seed);
                std::abort();
            }
        }
    }

    // ---- the program's side, as the main window drives it ----------------------------------------

    int accepted_logins() {
        return hooks.read<int>([&] { return hooks.accepted; });
    }

    // Logs in on every new connection, and again after a refusal or a lost answer.
    void keep_logged_in() {
        const int64_t t = now_ms();
        const int rejected_now = rejected();
        if (rejected_now != rejected_seen) {
            figures.rejected_logins += rejected_now - rejected_seen;
            rejected_seen = rejected_now;
        }
        const int accepted_now = accepted_logins();
        if (accepted_now != accepted_seen) {
            figures.logins += accepted_now - accepted_seen;
            accepted_seen = accepted_now;
            // A new login: the meters are asked for again, as the window does when it goes on line.
            next_meter_request_ms = t;
        }
        if (!iface->is_connected() || iface->logged_in()) return;
        const int connection = connects.load();
        if (connection != login_connection || t - login_sent_ms > LOGIN_RETRY_MS) {
            iface->tx_connect(0xFFFFFFFFu);
            login_connection = connection;
            login_sent_ms = t;
        }
    }

    // The user changes a value: the model first, its flag in the same lock, as the change notice does.
    void change_param(uint16_t id) {
        SETTINGS* mine = live->settings(0);
        tcMutexLocker hold(g_settings_lock);
        const uint32_t lo = mine->get_raw_min(id), hi = mine->get_raw_max(id);
        uint32_t raw = lo + static_cast<uint32_t>(rng() % (uint64_t(hi) - lo + 1));
        if (raw == mine->get_raw(id)) raw = raw == hi ? lo : raw + 1;
        mine->set_raw(id, raw, NOTIFY_NONE);
        send_flags->set(0, id);
        tsChangeRecord& r = param_records[param_index(id)];
        r.changed = true;
        r.intended = mine->get_raw(id);
        ++figures.changes;
    }

    void change_global(uint16_t id) {
        tcMutexLocker hold(g_globals_lock);
        const uint32_t lo = globals->get_raw_min(id), hi = globals->get_raw_max(id);
        if (hi <= lo) return;
        uint32_t raw = lo + static_cast<uint32_t>(rng() % (uint64_t(hi) - lo + 1));
        if (raw == globals->get_raw(id)) raw = raw == hi ? lo : raw + 1;
        globals->set_raw(id, raw, NOTIFY_NONE);
        globals_send_flags.set(id);
        tsChangeRecord& r = global_records[globals_index(id)];
        r.changed = true;
        r.intended = globals->get_raw(id);
        ++figures.changes;
    }

    // The change road's send: every flagged value goes out, or stays flagged. The ids a send took are
    // noted with the frame that carried them (frames hold 148 items, in table order).
    void send_changes() {
        std::vector<uint16_t> flagged;
        for (uint16_t id : params)
            if (send_flags->test(0, id)) flagged.push_back(id);
        if (!flagged.empty()) {
            iface->tx_settings(0);
            int taken = 0;
            const long first = figures.frames_sent;
            for (uint16_t id : flagged) {
                if (send_flags->test(0, id)) continue;
                tsChangeRecord& r = param_records[param_index(id)];
                r.frame = first + taken / WIRE_MAX_ITEMS;
                r.epoch = accepted_seen;
                ++taken;
            }
            figures.frames_sent += (taken + WIRE_MAX_ITEMS - 1) / WIRE_MAX_ITEMS;
        }
        std::vector<uint16_t> flagged_globals;
        for (uint16_t id : global_ids)
            if (globals_send_flags.test(id)) flagged_globals.push_back(id);
        if (!flagged_globals.empty() && iface->tx_globals(&globals_send_flags) > 0) {
            for (uint16_t id : flagged_globals) {
                tsChangeRecord& r = global_records[globals_index(id)];
                r.frame = figures.frames_sent;
                r.epoch = accepted_seen;
            }
            ++figures.frames_sent;
        }
    }

    bool anything_flagged() {
        for (uint16_t id : params)
            if (send_flags->test(0, id)) return true;
        for (uint16_t id : global_ids)
            if (globals_send_flags.test(id)) return true;
        return false;
    }

    // A preset fetch now and then, given up after a bounded wait (the stall fault never answers).
    void fetch_presets(int64_t t) {
        if (grab_deadline_ms != 0) {
            if (grabber.done.load()) {
                ++figures.grabs_answered;
            } else if (t < grab_deadline_ms) {
                return;
            } else {
                ++figures.grabs_unanswered;
            }
            grabber.preset = AP_NO_PRESET;
            grab_deadline_ms = 0;
            return;
        }
        // Now and then, and at least once in every phase: a phase with the stall fault must see a fetch
        // that goes unanswered, however slowly the machine runs the loop.
        if (!iface->logged_in() || (rng() % 100 != 0 && fetched_in_phase)) return;
        const int preset = static_cast<int>(rng() % 80);
        grabber.done = false;
        grabber.preset = preset;
        if (iface->tx_pset_grab(static_cast<uint8_t>(preset)) > 0) {
            grab_deadline_ms = t + GRAB_WAIT_MS;
            fetched_in_phase = true;
        } else {
            grabber.preset = AP_NO_PRESET;
        }
    }

    void take_meters(int64_t t) {
        if (t >= next_meter_request_ms && iface->logged_in()) {
            iface->tx_meters_request();
            next_meter_request_ms = t + 1000;
        }
        uint8_t record[METER_DATAGRAM_SIZE];
        if (meters->take_latest(record) == 0) ++figures.meter_records;
    }

    // The firmware download dialog's exchange: each block waits for its answer, bounded; with the fault
    // the processor answers its block with an error text and the download ends there.
    void download_firmware(int error_block) {
        std::vector<uint8_t> image(2500);
        for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 13 + 1);
        const uint16_t blocks = 3;
        for (uint16_t b = 1; b <= blocks; ++b) {
            const size_t before = hooks.read<size_t>([&] { return hooks.replies.size(); });
            const size_t at = (b - 1) * 1024u;
            const uint16_t n = static_cast<uint16_t>(std::min<size_t>(1024, image.size() - at));
            ASSERT_GT(iface->tx_download_data(b, blocks, n, image.data() + at), 0);
            ASSERT_TRUE(wait_for(
                [&] { return hooks.read<size_t>([&] { return hooks.replies.size(); }) > before; }, 5000))
                << "no answer to firmware block " << b;
            const tcProgramHooks::tsReply r =
                hooks.read<tcProgramHooks::tsReply>([&] { return hooks.replies[before]; });
            if (b == error_block) {
                EXPECT_EQ(r.kind, 3) << r.text;
                ++figures.firmware_errors;
                break;
            }
            EXPECT_EQ(r.kind, 0) << r.text;
        }
        hooks.read<int>([&] {
            hooks.replies.clear();
            return 0;
        });
    }

    // ---- the phases ---------------------------------------------------------------------------------

    void switch_faults(const tsPhase& phase) {
        sim->clear_faults();
        if (!phase.mixed) {
            for (tcSimFault f : phase.faults) {
                const int param =
                    f == tcSimFault::DROP_LINK ? static_cast<int>(rng() % (phase.param + 1)) : phase.param;
                sim->set_fault(f, true, param);
            }
            return;
        }
        // Any of the faults that leave a link usable for a while, two or three at a time.
        static const tcSimFault pool[] = {
            tcSimFault::DROP_LINK,           tcSimFault::STALL_TRANSFERS,
            tcSimFault::SPLIT_FRAMES,        tcSimFault::GARBAGE,
            tcSimFault::UNKNOWN_IDS,         tcSimFault::SHORT_FRAMES,
            tcSimFault::OVERCOUNT,           tcSimFault::STALE_METER_SEQUENCE,
            tcSimFault::STALE_METER_VERSION, tcSimFault::OVERSIZE_DATAGRAMS,
            tcSimFault::REJECT_LOGIN,
        };
        const int n = 2 + static_cast<int>(rng() % 2);
        for (int i = 0; i < n; ++i) {
            const tcSimFault f = pool[rng() % (sizeof pool / sizeof pool[0])];
            sim->set_fault(f, true, f == tcSimFault::DROP_LINK ? static_cast<int>(50 + rng() % 200) : 0);
        }
    }

    void run_phase(const tsPhase& phase, int index) {
        stamp(phase.name);
        tcp_meters = index % 2 == 1;  // meters on the link and as datagrams, in turn
        switch_faults(phase);
        fetched_in_phase = false;
        if (phase.faults.size() == 1 && phase.faults[0] == tcSimFault::FIRMWARE_ERROR) {
            ASSERT_TRUE(wait_for(
                [&] {
                    keep_logged_in();
                    return iface->logged_in();
                },
                SETTLE_LIMIT_MS));
            download_firmware(phase.param);
            if (HasFatalFailure()) return;
        }
        const int64_t end = now_ms() + phase_ms;
        int64_t next_drop = now_ms() + 150 + static_cast<int64_t>(rng() % 300);
        int64_t next_mix = now_ms() + 250;
        while (now_ms() < end) {
            const int64_t t = now_ms();
            progress_ms = t;
            keep_logged_in();
            if (rng() % 2 == 0) change_param(params[rng() % params.size()]);
            if (rng() % 10 == 0) change_global(global_ids[rng() % global_ids.size()]);
            send_changes();
            fetch_presets(t);
            take_meters(t);
            if (phase.drops && t >= next_drop) {
                sim->drop_link();
                next_drop = t + 150 + static_cast<int64_t>(rng() % 350);
            }
            if (phase.mixed && t >= next_mix) {
                switch_faults(phase);
                next_mix = t + 200 + static_cast<int64_t>(rng() % 200);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        settle(phase.name);
    }

    // Proves that the processor handled everything sent before: it answers requests in order.
    bool round_trip() {
        hooks.read<int>([&] {
            hooks.version.clear();
            return 0;
        });
        if (iface->tx_version_req() <= 0) return false;
        return wait_for(
            [&] { return !hooks.read<std::vector<uint8_t>>([&] { return hooks.version; }).empty(); }, 5000);
    }

    // Faults off; the link comes back and logs in; every waiting change goes out and is handled.
    bool recover() {
        sim->clear_faults();
        const int64_t limit = now_ms() + SETTLE_LIMIT_MS;
        while (now_ms() < limit) {
            progress_ms = now_ms();
            keep_logged_in();
            if (iface->logged_in()) {
                send_changes();
                if (!anything_flagged() && round_trip() && iface->logged_in()) {
                    // The protocol object counts itself logged in before the login's notice reaches the
                    // hooks; the answer to the round trip came after that notice, so the count read now
                    // includes this connection's login. Read before, it could still name the connection a
                    // lost frame went out on, and that frame would count as lost on a link that stayed up.
                    keep_logged_in();
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // Every change made on our side against the processor's values. A difference is excused only for a
    // change whose last frame went out on an earlier connection, while the processor's tally shows at
    // least that many frames never arrived; the change is then made again.
    void check_changes(const char* phase) {
        std::vector<uint32_t> device_params(PARAM_DICT_COUNT), device_globals(GLOBAL_DICT_COUNT);
        sim->read_device([&](const tcSimDevice& d) {
            for (uint16_t id : params) device_params[param_index(id)] = d.live_settings(0)->get_raw(id);
            for (uint16_t id : global_ids) device_globals[globals_index(id)] = d.globals().get_raw(id);
        });
        std::vector<std::pair<bool, uint16_t>> missing;  // (device-wide, id)
        // The frames that must have been lost to explain the differences. A frame is counted at one check
        // only: the changes it carried are made again and go out in new frames.
        std::set<long> lost_frames;
        long verified = 0;
        auto look = [&](tsChangeRecord& r, uint32_t device, bool global, uint16_t id) {
            if (!r.changed) return;
            if (device == r.intended) {
                ++verified;
                return;
            }
            EXPECT_NE(r.epoch, accepted_seen)
                << phase << ": " << (global ? "device-wide setting " : "parameter ") << std::hex << id
                << " lost on a link that stayed up (ours " << r.intended << ", processor " << device << ")";
            missing.push_back({global, id});
            lost_frames.insert(r.frame);
        };
        for (uint16_t id : params)
            look(param_records[param_index(id)], device_params[param_index(id)], false, id);
        for (uint16_t id : global_ids)
            look(global_records[globals_index(id)], device_globals[globals_index(id)], true, id);
        figures.verified += verified;
        ++figures.checks;
        const long never_arrived = figures.frames_sent - sim_value_frames.load();
        lost_frame_count += static_cast<long>(lost_frames.size());
        EXPECT_LE(lost_frame_count, never_arrived)
            << phase << ": " << missing.size() << " changes missing on the processor, but only "
            << never_arrived << " value frames never reached it";
        // Made again, as the user would on seeing the old value: it must arrive now.
        for (const auto& m : missing) {
            ++figures.lost_in_flight;
            if (m.first) {
                tcMutexLocker hold(g_globals_lock);
                globals->set_raw(m.second, global_records[globals_index(m.second)].intended, NOTIFY_NONE);
                globals_send_flags.set(m.second);
            } else {
                tcMutexLocker hold(g_settings_lock);
                live->settings(0)->set_raw(m.second, param_records[param_index(m.second)].intended,
                                           NOTIFY_NONE);
                send_flags->set(0, m.second);
            }
        }
    }

    // Right after the recovery, before any fresh login, the program's model holds the processor's values: a
    // change sent while the processor still told its state after a login would have been undone in the
    // model by the rest of that report, and the two would stay apart.
    void check_agreement(const char* phase) {
        int differ = 0;
        uint16_t first = 0;
        sim->read_device([&](const tcSimDevice& d) {
            for (uint16_t id : params) {
                if (live->settings(0)->get_raw(id) == d.live_settings(0)->get_raw(id)) continue;
                if (differ++ == 0) first = id;
            }
            for (uint16_t id : global_ids) {
                if (globals->get_raw(id) == d.globals().get_raw(id)) continue;
                if (differ++ == 0) first = id;
            }
        });
        EXPECT_EQ(differ, 0) << phase << ": values of the program that differ from the processor's after the "
                             << "recovery (the first " << std::hex << first << ")";
    }

    // After a fresh login the program's model holds exactly the processor's values.
    void check_mirror(const char* phase) {
        const int before = accepted_logins();
        const int macs_before = macs();
        sim->drop_link();
        ASSERT_TRUE(wait_for(
            [&] {
                progress_ms = now_ms();
                keep_logged_in();
                return accepted_logins() > before && macs() > macs_before;
            },
            SETTLE_LIMIT_MS))
            << phase << ": no login after a clean drop";
        keep_logged_in();
        int differ = 0;
        sim->read_device([&](const tcSimDevice& d) {
            for (uint16_t id : params)
                if (live->settings(0)->get_raw(id) != d.live_settings(0)->get_raw(id)) ++differ;
            for (uint16_t id : global_ids)
                if (globals->get_raw(id) != d.globals().get_raw(id)) ++differ;
        });
        EXPECT_EQ(differ, 0) << phase << ": values of the program that differ from the processor's";
    }

    void settle(const char* phase) {
        stamp("settle");
        if (grab_deadline_ms) {
            // A fetch still waiting is given up here; it counts as unanswered only once its wait is over.
            if (grabber.done.load())
                ++figures.grabs_answered;
            else if (now_ms() >= grab_deadline_ms)
                ++figures.grabs_unanswered;
            grabber.preset = AP_NO_PRESET;
            grab_deadline_ms = 0;
        }
        ASSERT_TRUE(recover()) << phase << ": the link did not recover";
        check_agreement(phase);
        check_changes(phase);
        if (!anything_flagged()) {
            check_mirror(phase);
            return;
        }
        ASSERT_TRUE(recover()) << phase << ": the link did not recover";
        const long excused = figures.lost_in_flight;
        check_changes(phase);
        EXPECT_EQ(figures.lost_in_flight, excused) << phase << ": a change made again did not arrive";
        check_mirror(phase);
    }

    unsigned seed = 0;
    std::mt19937 rng;
    bool long_form = false;
    int phase_ms = SHORT_PHASE_MS;
    int64_t deadline_ms = 0;
    std::vector<uint16_t> params, global_ids;
    tsChangeRecord param_records[PARAM_DICT_COUNT];
    tsChangeRecord global_records[GLOBAL_DICT_COUNT];
    long lost_frame_count = 0;  // frames that must have been lost to explain the differences found
    std::atomic<long> sim_value_frames{0};
    std::atomic<long> sim_log_lines{0};
    tsSoakFigures figures;

    int accepted_seen = 0, rejected_seen = 0;
    int login_connection = -1;
    int64_t login_sent_ms = 0;
    int64_t next_meter_request_ms = 0;
    int64_t grab_deadline_ms = 0;
    bool fetched_in_phase = false;

    std::thread watchdog;
    std::atomic<bool> finished{false};
    std::atomic<int64_t> progress_ms{now_ms()};
    std::atomic<const char*> activity{"start"};
};

TEST_F(LinkSoakTest, EveryFaultInTurnThenMixedLosesNoChangeAndKeepsMemoryFlat) {
    stamp("start");
    start_sim(SOAK_HOST, [this](tsSimConfig& c) {
        c.timings.meter_interval_ms = 1;  // a flood of meters
        c.on_frame_received = [this](uint16_t id, int) {
            if (id == SETTINGS_MSG || id == GLOBALS_MSG) sim_value_frames.fetch_add(1);
        };
        // A value frame that reaches a session not logged in (the link made anew, its login not yet
        // through) is ignored there: its changes are lost in flight as surely as with a frame that never
        // arrived.
        c.on_log = [this](const std::string& line) {
            sim_log_lines.fetch_add(1);
            for (uint16_t id : {SETTINGS_MSG, GLOBALS_MSG}) {
                char ignored[40];
                std::snprintf(ignored, sizeof ignored, "ignored %04X before login", id);
                if (line == ignored) sim_value_frames.fetch_sub(1);
            }
        };
    });
    ASSERT_FALSE(HasFatalFailure());
    connect_program();
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<tsPhase> all = phases();
    for (int round = 0;; ++round) {
        for (size_t p = 0; p < all.size(); ++p) {
            run_phase(all[p], static_cast<int>(p) + round);
            ASSERT_FALSE(HasFatalFailure()) << "round " << round + 1 << ", phase " << all[p].name;
        }
        figures.rounds = round + 1;
        if (round == 0) {
            figures.heap_first = heap_in_use();
            figures.rss_first = rss_bytes();
        }
        const bool more =
            long_form ? now_ms() < deadline_ms || figures.rounds < 2 : figures.rounds < SHORT_ROUNDS;
        if (!more) break;
    }
    figures.heap_last = heap_in_use();
    figures.rss_last = rss_bytes();
    figures.disconnects = disconnects.load();

    std::printf(
        "link soak (seed %u): %d rounds of %zu phases of %d ms\n"
        "  %ld changes; over %d checks %ld changed values found on the processor, %ld changes lost in "
        "flight with their frame and made again\n"
        "  %ld value frames sent, %ld reached the processor; %ld logins (%ld refused), %ld links lost\n"
        "  preset fetches %ld answered, %ld given up; %ld meter records taken; %ld firmware error answers; "
        "%ld lines of the processor's log\n"
        "  live heap %ld KiB after the first round, %ld KiB after the last; resident %ld KiB, %ld KiB\n",
        seed, figures.rounds, all.size(), phase_ms, figures.changes, figures.checks, figures.verified,
        figures.lost_in_flight, figures.frames_sent, sim_value_frames.load(), figures.logins,
        figures.rejected_logins, figures.disconnects, figures.grabs_answered, figures.grabs_unanswered,
        figures.meter_records, figures.firmware_errors, sim_log_lines.load(), figures.heap_first / 1024,
        figures.heap_last / 1024, figures.rss_first / 1024, figures.rss_last / 1024);
    EXPECT_GT(figures.verified, 0);
    EXPECT_GT(figures.rejected_logins, 0);
    EXPECT_GT(figures.disconnects, 0);
    EXPECT_GT(figures.grabs_unanswered, 0);  // the stall fault never answers
    EXPECT_GT(figures.grabs_answered, 0);
    EXPECT_LE(figures.heap_last - figures.heap_first, HEAP_GROWTH_LIMIT)
        << "live heap grew from " << figures.heap_first << " to " << figures.heap_last << " bytes";
}

}  // namespace
}  // namespace sim_test
