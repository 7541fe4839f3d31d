// End-to-end tests of the link: the program's protocol object against the simulated processor over loopback,
// each test on its own 127.0.0.N address.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/sim/sim_link_fixture.h"

namespace sim_test {
namespace {

bool same_record(const PSET_SUM& a, const PSET_SUM& b) {
    return a.equals(b) && std::memcmp(a.block_a, b.block_a, sizeof a.block_a) == 0 &&
           std::memcmp(a.block_b, b.block_b, sizeof a.block_b) == 0;
}

std::string name_of(const PSET_SUM& r) { return pset_name_text(r.name).text(); }

// ---------------------------------------------------------------------------------------------------------
// Login and mirror

TEST_F(SimLinkTest, AcceptedLoginMirrorsSettingsSummaryPresetTableAndMac) {
    start_and_login(21);
    ASSERT_FALSE(HasFatalFailure());

    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        EXPECT_EQ(globals->get_raw(id), sim->global_raw(id)) << std::hex << id;
    }
    EXPECT_EQ(globals->get_int(0x2001), 125u);  // not a default: it came from the processor

    expect_live_slot_mirrored(0);
    // The summary arrived after the values it describes, and its checksums are those of the values the
    // program now holds: computed on each side by the same code.
    ASSERT_TRUE(wait_for([&] { return hooks.read<int>([&] { return hooks.infos[0]; }) >= 1; }));
    const PSET_SUM info = hooks.read<PSET_SUM>([&] { return hooks.info[0]; });
    EXPECT_TRUE(same_record(info, sim->live_record(0)));
    EXPECT_EQ(name_of(info), "Adult Hits");
    PSET_SUM computed;
    computed.init();
    live->settings(0)->store_checksums(computed);
    EXPECT_EQ(computed.crc_other, info.crc_other);
    EXPECT_EQ(computed.crc_follow_io, info.crc_follow_io);
    EXPECT_EQ(computed.crc_secret, info.crc_secret);
    EXPECT_EQ(computed.count_other + computed.count_follow_io + computed.count_secret, PARAM_DICT_COUNT);

    int used = 0, factory = 0, user = 0;
    for (int s = 0; s < 80; ++s) {
        const PSET_SUM mine = table.get(s);
        const PSET_SUM theirs = sim->preset_record(s);
        EXPECT_TRUE(same_record(mine, theirs)) << "slot " << s;
        if (theirs.used) {
            ++used;
            EXPECT_FALSE(name_of(theirs).empty()) << "slot " << s;
            (theirs.map_version == PSET_MAPVER_FACTORY ? factory : user)++;
        }
    }
    EXPECT_GT(factory, 10);
    EXPECT_GT(user, 10);
    EXPECT_LT(used, 80);  // some slots are empty

    const std::vector<uint8_t> mac = hooks.read<std::vector<uint8_t>>([&] { return hooks.mac; });
    std::vector<uint8_t> device_mac;
    sim->read_device([&](const tcSimDevice& d) { device_mac.assign(d.mac_address(), d.mac_address() + 6); });
    EXPECT_EQ(mac, device_mac);
}

TEST_F(SimLinkTest, LoginIsRefusedUntilThePasswordsChecksumComes) {
    start_sim(22, [](tsSimConfig& c) {
        c.require_password = true;
        c.login_checksum = crc_of("secret");
    });
    ASSERT_FALSE(HasFatalFailure());
    connect_program();
    login(crc_of("wrong"), false);
    EXPECT_FALSE(sim->logged_in());
    // Nothing is taken from a program that has not logged in.
    globals->set_int(0x2001, 999, NOTIFY_NONE);
    ASSERT_GT(iface->tx_globals(nullptr), 0);

    login(crc_of("secret"), true);
    wait_mirrored();
    EXPECT_EQ(sim->global_raw(0x2001), 125u);
    EXPECT_EQ(globals->get_int(0x2001), 125u);
    EXPECT_EQ(sim->stats().logins_rejected, 1);

    // The fault refuses even the right password.
    sim->set_fault(tcSimFault::REJECT_LOGIN, true);
    login(crc_of("secret"), false);
}

// ---------------------------------------------------------------------------------------------------------
// Values both ways

TEST_F(SimLinkTest, ChangesMadeOnEitherSideReachTheOther) {
    start_and_login(23);
    ASSERT_FALSE(HasFatalFailure());
    SETTINGS* mine = live->settings(0);

    // The program changes a float, an int and a bool of the live preset and a device-wide setting.
    const uint16_t changed[] = {0x130E, 0x1300, 0x1301};
    for (uint16_t id : changed) {
        const uint32_t lo = mine->get_raw_min(id), hi = mine->get_raw_max(id);
        const uint32_t now = mine->get_raw(id);
        mine->set_raw(id, now == hi ? lo : now + 1, NOTIFY_NONE);
        send_flags->set(0, id);
    }
    ASSERT_GT(iface->tx_settings(0), 0);
    globals->set_int(0x2003, 77, NOTIFY_NONE);
    GLOBALS_FLAGS flags;
    flags.set(0x2003);
    ASSERT_GT(iface->tx_globals(&flags), 0);
    for (uint16_t id : changed) {
        EXPECT_TRUE(wait_for([&] { return sim->live_raw(0, id) == mine->get_raw(id); })) << std::hex << id;
    }
    EXPECT_TRUE(wait_for([&] { return sim->global_raw(0x2003) == 77; }));

    // The processor's front panel changes a value of the live preset and the analysis view.
    const uint16_t id = 0x1311;
    const uint32_t target =
        mine->get_raw(id) == mine->get_raw_min(id) ? mine->get_raw_max(id) : mine->get_raw_min(id);
    sim->set_live_raw(0, id, target);
    sim->set_global(0x200C, 3);
    EXPECT_TRUE(wait_for([&] { return mine->get_raw(id) == target; }));
    EXPECT_TRUE(wait_for([&] { return globals->get_int(0x200C) == 3; }));
    expect_live_slot_mirrored(0);
}

TEST_F(SimLinkTest, ChangesMadeBeforeTheLoginWaitForItAndOutliveTheProcessorsState) {
    start_sim(232);
    ASSERT_FALSE(HasFatalFailure());
    connect_program();
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
    // Connected, not yet logged in: the processor would drop the values, so they stay flagged.
    SETTINGS* mine = live->settings(0);
    const uint16_t id = 0x130E;
    const uint32_t target =
        sim->live_raw(0, id) == mine->get_raw_min(id) ? mine->get_raw_max(id) : mine->get_raw_min(id);
    mine->set_raw(id, target, NOTIFY_NONE);
    send_flags->set(0, id);
    globals->set_int(0x2003, 66, NOTIFY_NONE);
    globals_send_flags.set(0x2003);
    EXPECT_EQ(iface->tx_settings(0), -1);
    EXPECT_EQ(iface->tx_globals(&globals_send_flags), -1);
    EXPECT_TRUE(send_flags->test(0, id));
    EXPECT_TRUE(globals_send_flags.test(0x2003));

    // The processor tells its whole state after the login; the waiting changes are newer and stay.
    login(0xFFFFFFFFu);
    wait_mirrored();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(mine->get_raw(id), target);
    EXPECT_EQ(globals->get_int(0x2003), 66u);
    ASSERT_GT(iface->tx_settings(0), 0);
    ASSERT_GT(iface->tx_globals(&globals_send_flags), 0);
    EXPECT_TRUE(wait_for([&] { return sim->live_raw(0, id) == target; }));
    EXPECT_TRUE(wait_for([&] { return sim->global_raw(0x2003) == 66; }));
}

// A processor that tells its state slowly after the login, a frame at a time: changes waiting to be sent
// must neither be replaced by that report nor go out while it is still coming, or its later frames would
// carry the processor's old values over the change (the processor takes the change, the program shows the
// old value). Sends are tried all along, as the change road would on every notice. Meters streaming on the
// link (asked for at the login, as the window does) are no part of the report and do not hold its end off:
// the report's upper bound is set far beyond the wait here.
struct tsPacedReportCase {
    int host;
    bool tcp_meters;
};

class SimPacedReportTest : public SimLinkTest, public ::testing::WithParamInterface<tsPacedReportCase> {};

TEST_P(SimPacedReportTest, ChangesWaitingAtTheLoginGoOutOnlyOnceTheReportIsOver) {
    start_sim(GetParam().host, [](tsSimConfig& c) { c.timings.report_pace_ms = 30; });
    ASSERT_FALSE(HasFatalFailure());
    tcp_meters = GetParam().tcp_meters;
    login_report = {300, 60000};
    connect_program();
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
    SETTINGS* mine = live->settings(0);
    const uint16_t ids[] = {0x1001, 0x130E};  // in the first frame of the report and in a later one
    for (uint16_t id : ids) {
        const uint32_t target =
            sim->live_raw(0, id) == mine->get_raw_min(id) ? mine->get_raw_max(id) : mine->get_raw_min(id);
        mine->set_raw(id, target, NOTIFY_NONE);
        send_flags->set(0, id);
    }
    globals->set_int(0x2003, 66, NOTIFY_NONE);
    globals_send_flags.set(0x2003);

    login(0xFFFFFFFFu);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(iface->tx_meters_request(), 0);
    bool sent_during_report = false;
    ASSERT_TRUE(wait_for([&] {
        const bool mirrored = macs() > 0;
        const bool sent = iface->tx_settings(0) > 0;
        if (iface->tx_globals(&globals_send_flags) > 0 || sent) sent_during_report |= !mirrored;
        return !send_flags->test(0, ids[0]) && !send_flags->test(0, ids[1]) &&
               !globals_send_flags.test(0x2003);
    }));
    EXPECT_FALSE(sent_during_report) << "a change went out while the processor was still telling its state";
    wait_mirrored();
    EXPECT_TRUE(wait_for([&] { return sim->global_raw(0x2003) == 66; }));
    for (uint16_t id : ids)
        EXPECT_TRUE(wait_for([&] { return sim->live_raw(0, id) == mine->get_raw(id); })) << std::hex << id;
    expect_live_slot_mirrored(0);
    EXPECT_EQ(globals->get_int(0x2003), 66u);
    if (GetParam().tcp_meters) {
        EXPECT_GT(sim->stats().meters_tcp_sent, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SimPacedReportTest,
                         ::testing::Values(tsPacedReportCase{233, false}, tsPacedReportCase{234, true}));

// ---------------------------------------------------------------------------------------------------------
// Presets

TEST_F(SimLinkTest, PresetsAreGrabbedAndPushedWithChecksumsThatAgree) {
    start_and_login(24);
    ASSERT_FALSE(HasFatalFailure());

    grabber.done = false;
    grabber.preset = 5;
    ASSERT_GT(iface->tx_pset_grab(5), 0);
    ASSERT_TRUE(wait_for([&] { return grabber.done.load(); }));
    grabber.preset = AP_NO_PRESET;
    int differ = 0;
    sim->read_device([&](const tcSimDevice& d) {
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
            if (d.preset_settings(5)->get_raw(id) != grabber.settings.get_raw(id)) ++differ;
    });
    EXPECT_EQ(differ, 0);
    PSET_SUM grabbed;
    grabbed.init();
    grabber.settings.store_checksums(grabbed);
    EXPECT_EQ(grabbed.crc_other, table.get(5).crc_other);
    EXPECT_EQ(grabbed.crc_follow_io, table.get(5).crc_follow_io);
    EXPECT_EQ(grabbed.crc_secret, table.get(5).crc_secret);

    // Into an empty slot: the processor stores values and record and echoes the record.
    int empty = -1;
    for (int s = 0; s < 80 && empty < 0; ++s)
        if (!table.get(s).used) empty = s;
    ASSERT_GE(empty, 0);
    grabber.settings.set_raw(0x130E, grabber.settings.get_raw_min(0x130E), NOTIFY_NONE);
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Pushed From The Program");
    record.map_version = PSET_MAPVER_GUI_PRO;
    grabber.settings.store_checksums(record);
    pusher.done = false;
    pusher.preset = empty;
    ASSERT_GT(iface->tx_pset(static_cast<uint8_t>(empty), grabber.settings), 0);
    ASSERT_GT(iface->tx_pset_sum(static_cast<uint8_t>(empty), record), 0);
    ASSERT_TRUE(wait_for([&] { return pusher.done.load(); }));
    const PSET_SUM stored = sim->preset_record(empty);
    EXPECT_EQ(name_of(stored), "Pushed From The Program");
    EXPECT_EQ(stored.used, 1);
    EXPECT_EQ(stored.crc_other, record.crc_other);
    EXPECT_EQ(stored.crc_follow_io, record.crc_follow_io);
    EXPECT_TRUE(same_record(table.get(empty), stored));
    sim->read_device([&](const tcSimDevice& d) {
        EXPECT_EQ(d.preset_settings(empty)->get_raw(0x130E), grabber.settings.get_raw(0x130E));
    });

    // Into a factory-locked slot: refused, and the unchanged record still ends the wait.
    const PSET_SUM factory_before = sim->preset_record(0);
    pusher.done = false;
    pusher.preset = 0;
    ASSERT_GT(iface->tx_pset(0, grabber.settings), 0);
    ASSERT_GT(iface->tx_pset_sum(0, record), 0);
    ASSERT_TRUE(wait_for([&] { return pusher.done.load(); }));
    EXPECT_TRUE(same_record(sim->preset_record(0), factory_before));
    EXPECT_EQ(name_of(table.get(0)), "Rock Dense");
}

TEST_F(SimLinkTest, TakeRenameLockAndDeleteGoThroughTheProcessor) {
    start_and_login(25);
    ASSERT_FALSE(HasFatalFailure());
    auto info_name = [&] { return name_of(hooks.read<PSET_SUM>([&] { return hooks.info[0]; })); };

    ASSERT_GT(iface->tx_pset_take(0, 31, 0), 0);
    ASSERT_TRUE(wait_for([&] { return info_name() == "WXKR Afternoon"; }));
    expect_live_slot_mirrored(0);
    PSET_SUM computed;
    computed.init();
    live->settings(0)->store_checksums(computed);
    EXPECT_EQ(computed.crc_other, table.get(31).crc_other);

    // An empty slot cannot be taken: the live preset stays.
    ASSERT_GT(iface->tx_pset_take(0, 79, 0), 0);
    ASSERT_GT(iface->tx_version_req(), 0);
    ASSERT_TRUE(
        wait_for([&] { return !hooks.read<std::vector<uint8_t>>([&] { return hooks.version; }).empty(); }));
    EXPECT_EQ(info_name(), "WXKR Afternoon");

    char name[PSET_NAME_SIZE];
    pset_set_name(name, "Afternoon Drive");
    ASSERT_GT(iface->tx_pset_rename(31, name), 0);
    EXPECT_TRUE(wait_for([&] { return name_of(table.get(31)) == "Afternoon Drive"; }));

    ASSERT_GT(iface->tx_pset_lock(31, PSET_LOCKED), 0);
    EXPECT_TRUE(wait_for([&] { return table.get(31).lock == PSET_LOCKED; }));
    const int changes = hooks.read<int>([&] { return hooks.summary_changes; });
    ASSERT_GT(iface->tx_pset_delete(31, 1), 0);
    // A locked preset is not deleted; the processor answers with its record as it stands.
    ASSERT_TRUE(wait_for([&] { return hooks.read<int>([&] { return hooks.summary_changes; }) > changes; }));
    EXPECT_EQ(table.get(31).used, 1);
    EXPECT_EQ(sim->preset_record(31).used, 1);

    ASSERT_GT(iface->tx_pset_lock(31, PSET_UNLOCKED), 0);
    EXPECT_TRUE(wait_for([&] { return table.get(31).lock == PSET_UNLOCKED; }));
    ASSERT_GT(iface->tx_pset_delete(31, 1), 0);
    EXPECT_TRUE(wait_for([&] { return table.get(31).used == 0; }));
    EXPECT_EQ(sim->preset_record(31).used, 0);

    // The same operations on the processor's own panel reach the program.
    ASSERT_TRUE(sim->rename_preset(32, "From The Front Panel"));
    EXPECT_TRUE(wait_for([&] { return name_of(table.get(32)) == "From The Front Panel"; }));
    ASSERT_TRUE(sim->lock_preset(32, PSET_LOCKED));
    EXPECT_TRUE(wait_for([&] { return table.get(32).lock == PSET_LOCKED; }));
    sim->delete_preset(33);
    EXPECT_TRUE(wait_for([&] { return table.get(33).used == 0; }));
}

TEST_F(SimLinkTest, SavingTheLivePresetStoresItAndNamesTheLiveSlot) {
    start_and_login(43);
    ASSERT_FALSE(HasFatalFailure());
    // The order in which the program saves: values, name, record, then the live slot's summary.
    SETTINGS* mine = live->settings(0);
    mine->set_raw(0x130F, mine->get_raw_max(0x130F), NOTIFY_NONE);
    PSET_SUM record;
    record.init();
    pset_set_name(record.name, "Saved Tonight");
    record.map_version = PSET_MAPVER_GUI_PRO;
    mine->store_checksums(record);
    const int slot = 27;
    ASSERT_FALSE(table.get(slot).used);
    ASSERT_GT(iface->tx_pset(slot, *mine), 0);
    ASSERT_GT(iface->tx_pset_rename(slot, record.name), 0);
    ASSERT_GT(iface->tx_pset_sum(slot, record), 0);
    ASSERT_GT(iface->tx_settings_info(0, record), 0);
    ASSERT_GT(iface->tx_sgmap_version(7), 0);

    ASSERT_TRUE(wait_for([&] { return sim->live_record(0).map_version == 7; }));
    EXPECT_EQ(name_of(sim->live_record(0)), "Saved Tonight");
    const PSET_SUM stored = sim->preset_record(slot);
    EXPECT_EQ(name_of(stored), "Saved Tonight");
    EXPECT_EQ(stored.crc_other, record.crc_other);
    EXPECT_TRUE(wait_for([&] { return same_record(table.get(slot), sim->preset_record(slot)); }));
    sim->read_device([&](const tcSimDevice& d) {
        int differ = 0;
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
            if (d.preset_settings(slot)->get_raw(id) != mine->get_raw(id)) ++differ;
        EXPECT_EQ(differ, 0);
    });
}

// ---------------------------------------------------------------------------------------------------------
// Device records

TEST_F(SimLinkTest, VersionRecordAnswersTheRequest) {
    start_and_login(26);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(iface->tx_version_req(), 0);
    std::vector<uint8_t> v;
    ASSERT_TRUE(wait_for([&] {
        v = hooks.read<std::vector<uint8_t>>([&] { return hooks.version; });
        return !v.empty();
    }));
    ASSERT_EQ(v.size(), size_t(VERSION_RECORD_SIZE));
    EXPECT_EQ(frame_get_u16(&v[6]), 3);
    EXPECT_EQ(frame_get_u16(&v[8]), 2);
    EXPECT_EQ(frame_get_u16(&v[10]), 117);
    EXPECT_STREQ(reinterpret_cast<const char*>(&v[12]), "KR770HD DSP 3.2.117");
    EXPECT_EQ(v[112], 1);
    EXPECT_EQ(v[113], 4);
}

TEST_F(SimLinkTest, TimeSetMovesTheClockThatTheMeterRecordsReport) {
    start_and_login(27);
    ASSERT_FALSE(HasFatalFailure());
    tsWireTime t;
    t.year = 2026;
    t.month = 3;
    t.day = 1;
    t.weekday = 0;
    t.hour = 12;
    t.minute = 30;
    t.second = 5;
    ASSERT_GT(iface->tx_time_set(t), 0);
    tsSimClock c;
    ASSERT_TRUE(wait_for([&] {
        sim->read_device([&](const tcSimDevice& d) { c = d.clock_at(sim_now_ms()); });
        return c.year == 2026 && c.month == 3 && c.day == 1 && c.hour == 12 && c.minute == 30;
    }));
    EXPECT_EQ(c.weekday, 0);

    ASSERT_GT(iface->tx_meters_request(), 0);
    METER_DATAGRAM m;
    ASSERT_TRUE(wait_for([&] { return meters->take_latest(reinterpret_cast<uint8_t*>(&m)) == 0; }));
    EXPECT_EQ(m.year, 26);
    EXPECT_EQ(m.month, 3);
    EXPECT_EQ(m.day, 1);
    EXPECT_EQ(m.hour, 12);
    EXPECT_EQ(m.clock_mode, 0);

    // A date that does not exist changes nothing; the time-server setting takes server and offset.
    tsWireTime bad = t;
    bad.month = 2;
    bad.day = 30;
    ASSERT_GT(iface->tx_time_set(bad), 0);
    tsWireTime sntp = t;
    sntp.clock_mode = 1;
    const uint8_t server[4] = {192, 168, 1, 10};
    std::memcpy(sntp.sntp_address, server, 4);
    sntp.tz_offset = -18000;
    ASSERT_GT(iface->tx_time_set(sntp), 0);
    ASSERT_TRUE(wait_for(
        [&] { return meters->take_latest(reinterpret_cast<uint8_t*>(&m)) == 0 && m.clock_mode == 1; }));
    EXPECT_EQ(std::memcmp(m.sntp_address, server, 4), 0);
    EXPECT_EQ(meter_tz_offset(m), -18000);
}

TEST_F(SimLinkTest, EventsGoUpAndComeBack) {
    start_and_login(28);
    ASSERT_FALSE(HasFatalFailure());
    auto signal_count = [&] { return hooks.read<int>([&] { return hooks.event_signals; }); };
    auto events = [&] { return hooks.read<std::vector<tsSimEvent>>([&] { return hooks.events; }); };

    ASSERT_GT(iface->tx_events_req(), 0);
    ASSERT_TRUE(wait_for([&] { return signal_count() == 1; }));
    std::vector<tsSimEvent> device_events;
    sim->read_device([&](const tcSimDevice& d) { device_events = d.events(); });
    EXPECT_EQ(events(), device_events);
    EXPECT_FALSE(device_events.empty());

    // 130 events: two pages, 128 and 2.
    std::vector<tsSimEvent> upload;
    for (int i = 0; i < 130; ++i) upload.push_back(sim_week_event(0x3E, i % 24, i % 60, 0, uint16_t(i % 80)));
    std::vector<uint8_t> bytes;
    for (const tsSimEvent& e : upload) bytes.insert(bytes.end(), e.begin(), e.end());
    ASSERT_GT(iface->tx_events(1, 2, bytes.data(), 128), 0);
    ASSERT_GT(iface->tx_events(2, 2, bytes.data() + 128 * 8, 2), 0);
    ASSERT_GT(iface->tx_events_req(), 0);
    ASSERT_TRUE(wait_for([&] { return signal_count() == 2; }));
    EXPECT_EQ(events(), upload);
    sim->read_device([&](const tcSimDevice& d) { EXPECT_EQ(d.events(), upload); });

    // The empty schedule.
    ASSERT_GT(iface->tx_events(1, 1, nullptr, 0), 0);
    ASSERT_GT(iface->tx_events_req(), 0);
    ASSERT_TRUE(wait_for([&] { return signal_count() == 3; }));
    EXPECT_TRUE(events().empty());
}

// ---------------------------------------------------------------------------------------------------------
// Firmware

struct tsDownloadCase {
    int host;
    int error_block;  // 0: none
};

class SimFirmwareTest : public SimLinkTest, public ::testing::WithParamInterface<tsDownloadCase> {};

TEST_P(SimFirmwareTest, DownloadIsAcknowledgedBlockByBlockThenFlashed) {
    const tsDownloadCase c = GetParam();
    start_and_login(c.host);
    ASSERT_FALSE(HasFatalFailure());
    if (c.error_block) sim->set_fault(tcSimFault::FIRMWARE_ERROR, true, c.error_block);

    std::vector<uint8_t> image(2500);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
    const uint16_t blocks = 3;
    auto replies = [&] {
        return hooks.read<std::vector<tcProgramHooks::tsReply>>([&] { return hooks.replies; });
    };
    // As the download dialog does: the next block goes out when the last one is acknowledged.
    for (uint16_t b = 1; b <= blocks; ++b) {
        const size_t at = (b - 1) * 1024u;
        const uint16_t n = static_cast<uint16_t>(std::min<size_t>(1024, image.size() - at));
        ASSERT_GT(iface->tx_download_data(b, blocks, n, image.data() + at), 0);
        ASSERT_TRUE(wait_for([&] { return replies().size() >= b; }));
        // This block's own answer: after the last block the flash reports follow within milliseconds,
        // so the newest reply may already be one of them.
        const tcProgramHooks::tsReply r = replies()[b - 1];
        if (b == c.error_block) {
            EXPECT_EQ(r.kind, 3);
            EXPECT_NE(r.text.find("block 2"), std::string::npos) << r.text;
            sim->read_device([](const tcSimDevice& d) { EXPECT_EQ(d.firmware_writes(), 0); });
            return;
        }
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.block, b);
        EXPECT_EQ(r.blocks, blocks);
    }
    ASSERT_TRUE(wait_for([&] { return replies().back().kind == 1; }));
    const std::vector<tcProgramHooks::tsReply> all = replies();
    EXPECT_EQ(all.back().block, blocks);
    EXPECT_EQ(all.back().blocks, blocks);
    int status_texts = 0;
    for (size_t i = blocks; i + 1 < all.size(); ++i) {
        EXPECT_TRUE(all[i].kind == 2 || all[i].kind == 4) << all[i].kind;
        EXPECT_FALSE(all[i].text.empty());
        ++status_texts;
    }
    EXPECT_GT(status_texts, 0);
    sim->read_device([&](const tcSimDevice& d) {
        EXPECT_EQ(d.firmware_image(), image);
        EXPECT_EQ(d.firmware_writes(), 1);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, SimFirmwareTest,
                         ::testing::Values(tsDownloadCase{29, 0}, tsDownloadCase{30, 2}));

// ---------------------------------------------------------------------------------------------------------
// Meters

TEST_F(SimLinkTest, MetersArriveOverUdpFromTheProcessorsAddressWithTheLatestSequence) {
    start_and_login(31);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(iface->tx_meters_request(), 0);
    METER_DATAGRAM first, later;
    ASSERT_TRUE(wait_for([&] { return meters->take_latest(reinterpret_cast<uint8_t*>(&first)) == 0; }));
    EXPECT_EQ(first.sequence, meters->sequence());
    // The analysis data move from one record to the next.
    ASSERT_TRUE(wait_for([&] {
        return meters->take_latest(reinterpret_cast<uint8_t*>(&later)) == 0 &&
               std::memcmp(first.analysis, later.analysis, sizeof first.analysis) != 0;
    }));

    ASSERT_GT(iface->tx_meters_request(), 0);
    const uint8_t second = meters->sequence();
    ASSERT_TRUE(wait_for([&] {
        return meters->take_latest(reinterpret_cast<uint8_t*>(&later)) == 0 && later.sequence == second;
    }));
    EXPECT_GT(sim->stats().meters_udp_sent, 2);
    EXPECT_EQ(sim->stats().meters_tcp_sent, 0);
}

TEST_F(SimLinkTest, MetersOverTheLinkWaitForOneAcknowledgementEach) {
    start_and_login(32);
    ASSERT_FALSE(HasFatalFailure());
    tcp_meters = true;
    ASSERT_GT(iface->tx_meters_request(), 0);
    METER_DATAGRAM m;
    ASSERT_TRUE(wait_for([&] { return meters->take_latest(reinterpret_cast<uint8_t*>(&m)) == 0; }));
    EXPECT_EQ(m.sequence, meters->sequence());
    for (int sample = 0; sample < 20; ++sample) {
        const tsSimStats s = sim->stats();
        // At most one record is ever waiting for its acknowledgement.
        EXPECT_GE(s.meters_tcp_sent, s.meter_acks);
        EXPECT_LE(s.meters_tcp_sent, s.meter_acks + 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(wait_for([&] { return sim->stats().meter_acks >= 10; }));
    EXPECT_EQ(sim->stats().meters_udp_sent, 0);
}

// ---------------------------------------------------------------------------------------------------------
// Link loss

TEST_F(SimLinkTest, DroppedLinkIsRestoredAndMirroredAgain) {
    start_and_login(33);
    ASSERT_FALSE(HasFatalFailure());
    sim->drop_link();
    ASSERT_TRUE(wait_for([&] { return disconnects.load() >= 1 && connects.load() >= 2; }));
    login(0xFFFFFFFFu);
    wait_mirrored(2);
    expect_live_slot_mirrored(0);
    EXPECT_EQ(sim->stats().connections, 2);
    EXPECT_EQ(sim->stats().logins_accepted, 2);

    // With the fault, every connection is closed as soon as its login is accepted: the one logged in now
    // at once, the next one right after its login. The fault is the only thing that drops links here; a
    // second drop of our own would race it and hit either connection.
    const int before = disconnects.load();
    sim->set_fault(tcSimFault::DROP_LINK, true, 0);
    ASSERT_TRUE(wait_for([&] { return disconnects.load() >= before + 1 && connects.load() >= 3; }));
    // Not logged in yet, so the fault leaves this connection alone until the login.
    login(0xFFFFFFFFu);
    ASSERT_TRUE(wait_for([&] { return disconnects.load() >= before + 2 && connects.load() >= 4; }));
    sim->set_fault(tcSimFault::DROP_LINK, false);
    ASSERT_TRUE(wait_for([&] { return iface->is_connected(); }));
    login(0xFFFFFFFFu);
    EXPECT_TRUE(sim->logged_in());
    EXPECT_EQ(disconnects.load(), before + 2);
    EXPECT_EQ(sim->stats().connections, 4);
    EXPECT_EQ(sim->stats().logins_accepted, 4);
}

// A request lost on its way to the processor: neither it nor what the program sends after it is taken, and
// the processor closes the link a while later; the program's next connection is served as always, though
// the fault is still on.
TEST_F(SimLinkTest, ARequestLostOnItsWayIsNotTakenAndTheLinkClosesAfterIt) {
    start_and_login(830);
    ASSERT_FALSE(HasFatalFailure());
    const std::string before = name_of(sim->preset_record(31));
    ASSERT_NE(before, "Never Named");
    sim->set_fault(tcSimFault::DROP_AFTER, true, PSET_RENAME_MSG, 200);
    char name[PSET_NAME_SIZE];
    pset_set_name(name, "Never Named");
    ASSERT_GT(iface->tx_pset_rename(31, name), 0);
    ASSERT_GT(iface->tx_version_req(), 0);
    ASSERT_TRUE(wait_for([&] { return disconnects.load() >= 1; }));
    EXPECT_EQ(name_of(sim->preset_record(31)), before);
    EXPECT_EQ(name_of(table.get(31)), before);
    EXPECT_TRUE(hooks.read<bool>([&] { return hooks.version.empty(); }))
        << "the version request was lost too";
    const std::map<uint16_t, int> received = sim->stats().received_by_id;
    EXPECT_EQ(received.count(PSET_RENAME_MSG), 0u);
    EXPECT_EQ(received.count(VERSION_REQ_MSG), 0u);

    ASSERT_TRUE(wait_for([&] { return connects.load() >= 2; }));
    login(0xFFFFFFFFu);
    wait_mirrored(2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(iface->tx_pset_rename(31, name), 0);
    EXPECT_TRUE(wait_for([&] { return name_of(table.get(31)) == "Never Named"; }));
    EXPECT_EQ(name_of(sim->preset_record(31)), "Never Named");
    EXPECT_TRUE(sim->logged_in());
    EXPECT_EQ(disconnects.load(), 1);
}

// ---------------------------------------------------------------------------------------------------------
// Faults

struct tsFrameFaultCase {
    int host;
    std::vector<tcSimFault> faults;
};

class SimFrameFaultTest : public SimLinkTest, public ::testing::WithParamInterface<tsFrameFaultCase> {};

TEST_P(SimFrameFaultTest, DamagedStreamStillMirrorsEverything) {
    const tsFrameFaultCase c = GetParam();
    start_sim(c.host);
    ASSERT_FALSE(HasFatalFailure());
    for (tcSimFault f : c.faults) sim->set_fault(f, true);
    connect_program();
    login(0xFFFFFFFFu);
    wait_mirrored();
    ASSERT_FALSE(HasFatalFailure());
    expect_live_slot_mirrored(0);
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id))
        EXPECT_EQ(globals->get_raw(id), sim->global_raw(id)) << std::hex << id;
    for (int s = 0; s < 80; ++s)
        EXPECT_TRUE(same_record(table.get(s), sim->preset_record(s))) << "slot " << s;

    ASSERT_GT(iface->tx_events_req(), 0);
    ASSERT_TRUE(wait_for([&] { return hooks.read<int>([&] { return hooks.event_signals; }) == 1; }));
    sim->read_device([&](const tcSimDevice& d) {
        EXPECT_EQ(hooks.read<std::vector<tsSimEvent>>([&] { return hooks.events; }), d.events());
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, SimFrameFaultTest,
                         ::testing::Values(tsFrameFaultCase{34, {tcSimFault::SPLIT_FRAMES}},
                                           tsFrameFaultCase{35,
                                                            {tcSimFault::GARBAGE, tcSimFault::UNKNOWN_IDS}},
                                           tsFrameFaultCase{36, {tcSimFault::SHORT_FRAMES}},
                                           tsFrameFaultCase{37, {tcSimFault::OVERCOUNT}},
                                           tsFrameFaultCase{38,
                                                            {tcSimFault::GARBAGE, tcSimFault::UNKNOWN_IDS,
                                                             tcSimFault::SHORT_FRAMES, tcSimFault::OVERCOUNT,
                                                             tcSimFault::SPLIT_FRAMES}}));

// A processor that holds back one kind of what it tells after a login: the program hears of every other kind
// as read, and of the held one only once the processor lets it go.
struct tsWithholdCase {
    int host;
    tcSimFault fault;
    tcReadKind kind;
    int items;  // items the kind is read by once it comes
};

class SimWithholdTest : public SimLinkTest, public ::testing::WithParamInterface<tsWithholdCase> {};

TEST_P(SimWithholdTest, TheHeldKindIsReportedReadOnlyOnceItComes) {
    const tsWithholdCase c = GetParam();
    start_sim(c.host);
    ASSERT_FALSE(HasFatalFailure());
    sim->set_fault(c.fault, true);
    connect_program();
    login(0xFFFFFFFFu);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for([&] { return reports_taken() >= 1; }));
    const auto reads = [&](int kind) { return hooks.read<int>([&] { return hooks.reads[kind]; }); };
    const struct {
        tcReadKind kind;
        int items;
    } told[] = {{READ_GLOBALS, globals_count()},
                {READ_LIVE_VALUES, param_count()},
                {READ_LIVE_RECORD, 1},
                {READ_PRESET_TABLE, 80},
                {READ_MAC, 1}};
    for (const auto& t : told) EXPECT_EQ(reads(t.kind), t.kind == c.kind ? 0 : t.items) << t.kind;

    sim->release_withheld();
    EXPECT_TRUE(wait_for([&] { return reads(c.kind) == c.items; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimWithholdTest,
    ::testing::Values(tsWithholdCase{106, tcSimFault::WITHHOLD_GLOBALS, READ_GLOBALS, globals_count()},
                      tsWithholdCase{107, tcSimFault::WITHHOLD_SETTINGS, READ_LIVE_VALUES, param_count()},
                      tsWithholdCase{108, tcSimFault::WITHHOLD_SETTINGS_INFO, READ_LIVE_RECORD, 1},
                      tsWithholdCase{109, tcSimFault::WITHHOLD_SUMMARIES, READ_PRESET_TABLE, 80},
                      tsWithholdCase{112, tcSimFault::WITHHOLD_MACADDR, READ_MAC, 1}));

struct tsMeterFaultCase {
    int host;
    tcSimFault fault;
};

class SimMeterFaultTest : public SimLinkTest, public ::testing::WithParamInterface<tsMeterFaultCase> {};

TEST_P(SimMeterFaultTest, ProgramRefusesEveryDamagedRecord) {
    start_and_login(GetParam().host);
    ASSERT_FALSE(HasFatalFailure());
    sim->set_fault(GetParam().fault, true);
    ASSERT_GT(iface->tx_meters_request(), 0);
    ASSERT_TRUE(wait_for([&] { return sim->stats().meters_udp_sent >= 10; }));
    uint8_t record[METER_DATAGRAM_SIZE];
    EXPECT_EQ(meters->take_latest(record), -1);
    // Undamaged records are taken again.
    sim->set_fault(GetParam().fault, false);
    EXPECT_TRUE(wait_for([&] { return meters->take_latest(record) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Cases, SimMeterFaultTest,
                         ::testing::Values(tsMeterFaultCase{39, tcSimFault::STALE_METER_SEQUENCE},
                                           tsMeterFaultCase{40, tcSimFault::STALE_METER_VERSION},
                                           tsMeterFaultCase{41, tcSimFault::OVERSIZE_DATAGRAMS}));

TEST_F(SimLinkTest, StalledProcessorNeverAnswersGrabOrPush) {
    start_and_login(42);
    ASSERT_FALSE(HasFatalFailure());
    sim->set_fault(tcSimFault::STALL_TRANSFERS, true);
    grabber.done = false;
    grabber.preset = 3;
    ASSERT_GT(iface->tx_pset_grab(3), 0);
    pusher.done = false;
    pusher.preset = 70;
    ASSERT_GT(iface->tx_pset(70, grabber.settings), 0);
    PSET_SUM r;
    r.init();
    ASSERT_GT(iface->tx_pset_sum(70, r), 0);
    // A later request is answered, so the earlier ones were taken in and left unanswered.
    ASSERT_GT(iface->tx_version_req(), 0);
    ASSERT_TRUE(
        wait_for([&] { return !hooks.read<std::vector<uint8_t>>([&] { return hooks.version; }).empty(); }));
    EXPECT_FALSE(grabber.done.load());
    EXPECT_FALSE(pusher.done.load());

    sim->set_fault(tcSimFault::STALL_TRANSFERS, false);
    ASSERT_GT(iface->tx_pset_grab(3), 0);
    EXPECT_TRUE(wait_for([&] { return grabber.done.load(); }));
}

}  // namespace
}  // namespace sim_test
