/*
 * Tests the store that keeps a settings object and a summary record for each slot, along with the
 * per-slot dirty flags. Parameter changes go through a slot's SETTINGS object and reach the
 * callback with the slot index added, while records are copied in and out by store_info and
 * get_info without any notice. Slot numbers past the end are refused with an error value or null.
 * One test runs a writer thread against a reader to show that record copies are whole.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/model/live_settings.h"
#include "core/model/param_dict.h"

namespace {

struct tsLiveNotice {
    uint16_t id;
    uint16_t slot;
    int kind;
};

// A plain vector without a lock. That holds even in the two-thread test, because its writer only
// calls store_info, which sends no notices.
std::vector<tsLiveNotice> g_live_notices;

void record_live_notice(uint16_t id, uint16_t slot, int kind) { g_live_notices.push_back({id, slot, kind}); }

PSET_SUM named_record(const char* name) {
    PSET_SUM r;
    r.init();
    pset_set_name(r.name, name);
    r.crc_other = 0x1234;
    r.count_other = 406;
    return r;
}

class LiveSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { g_live_notices.clear(); }
    tcLiveSettings live{8, record_live_notice};
};

}  // namespace

TEST_F(LiveSettingsTest, FreshSlotsAreUnknownFactoryPresetsAtDefaults) {
    EXPECT_EQ(live.slot_count(), 8);
    EXPECT_EQ(live.current_slot(), 0);
    SETTINGS defaults;
    defaults.init();
    for (uint16_t slot = 0; slot < 8; ++slot) {
        PSET_SUM r;
        r.init();
        ASSERT_EQ(live.get_info(slot, r), 0);
        EXPECT_EQ(std::string(r.name_text().text()), "Unknown");
        EXPECT_EQ(r.used, 1);
        EXPECT_EQ(r.map_version, 0xFFFF);
        EXPECT_EQ(live.get_map_version(slot), 0xFFFF);
        SETTINGS* s = live.settings(slot);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->slot(), slot);
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
            ASSERT_EQ(s->get_raw(id), defaults.get_raw(id)) << slot << " " << std::hex << id;
    }
    EXPECT_EQ(live.settings(8), nullptr);
    EXPECT_EQ(live.current_settings(), live.settings(0));
    EXPECT_TRUE(g_live_notices.empty());
}

TEST_F(LiveSettingsTest, NoticesCarryTheSlotIndex) {
    struct Case {
        uint16_t slot;
        int kind;
    };
    for (const Case& c :
         {Case{0, NOTIFY_DEVICE}, Case{3, NOTIFY_DEVICE}, Case{7, NOTIFY_GUI}, Case{5, NOTIFY_BOTH}}) {
        g_live_notices.clear();
        // The write must be a real change to cause a notice. Each case uses a different slot and
        // slots hold separate values, so 9 is new every time.
        live.settings(c.slot)->set_int(0x1203, 9, c.kind);
        ASSERT_EQ(g_live_notices.size(), 1u) << c.slot;
        EXPECT_EQ(g_live_notices[0].id, 0x1203);
        EXPECT_EQ(g_live_notices[0].slot, c.slot);
        EXPECT_EQ(g_live_notices[0].kind, c.kind);
    }
    tcLiveSettings quiet(2, nullptr);  // no callback installed: changes are stored, nothing is called
    quiet.settings(1)->set_int(0x1203, 9, NOTIFY_DEVICE);
    EXPECT_EQ(quiet.settings(1)->get_int(0x1203), 9u);
}

TEST_F(LiveSettingsTest, StoreInfoAnswersChangedOrUnchanged) {
    const PSET_SUM a = named_record("Alpha");
    PSET_SUM locked = named_record("Beta");
    locked.lock = PSET_LOCKED;
    PSET_SUM a_other_block = a;
    a_other_block.block_a[0] = 0x55;  // not compared, not carried

    struct Step {
        const PSET_SUM* record;
        uint16_t slot;
        int result;
    };
    // The order matters, as each result depends on what earlier steps left in the slot: Alpha is
    // new to slot 0, then unchanged there, yet new again to slot 1. A bad slot answers -1, the
    // same as an unchanged record.
    const Step steps[] = {
        {&a, 0, 0},      {&a, 0, -1},      {&a_other_block, 0, -1}, {&a, 1, 0},
        {&locked, 0, 0}, {&locked, 0, 0},  // stored unlocked, so a locked record never compares equal
        {&a, 8, -1},     {&a, 0xFFFF, -1},
    };
    for (const Step& s : steps) EXPECT_EQ(live.store_info(s.slot, *s.record), s.result);

    PSET_SUM out;
    out.init();
    // The fill is set before the call so that a byte overwritten by get_info would show.
    std::memset(out.block_a, 0x77, sizeof out.block_a);
    ASSERT_EQ(live.get_info(0, out), 0);
    EXPECT_EQ(std::string(out.name_text().text()), "Beta");
    EXPECT_EQ(out.lock, PSET_UNLOCKED);
    EXPECT_EQ(out.block_a[0], 0x77);  // the copy leaves the reader's carried fields alone

    PSET_SUM untouched = named_record("Keep");
    EXPECT_EQ(live.get_info(8, untouched), -1);
    EXPECT_EQ(std::string(untouched.name_text().text()), "Keep");
    EXPECT_TRUE(g_live_notices.empty());
}

TEST_F(LiveSettingsTest, MapVersionOfASlot) {
    EXPECT_TRUE(live.set_map_version_if_factory(0, 12));
    EXPECT_EQ(live.get_map_version(0), 12);
    EXPECT_FALSE(live.set_map_version_if_factory(0, 13));  // only a factory preset is marked
    EXPECT_EQ(live.get_map_version(0), 12);
    // The plain setter works whatever the current version is, so it can put the factory mark
    // 0xFFFF back, which the conditional setter above cannot do once 12 is stored.
    EXPECT_EQ(live.set_map_version(0, 0xFFFF), 0);
    EXPECT_EQ(live.get_map_version(0), 0xFFFF);
    EXPECT_EQ(live.set_map_version(8, 1), -1);
    // -1 for a missing slot must stay distinct from the factory mark 0xFFFF, so the result has to
    // be wider than 16 bits.
    EXPECT_EQ(live.get_map_version(8), -1);
    EXPECT_FALSE(live.set_map_version_if_factory(8, 1));
}

// The link thread stores records while the GUI thread copies them out: every copy must be one whole
// record, never a mix of two.
TEST_F(LiveSettingsTest, ReaderNeverSeesAHalfWrittenRecord) {
    PSET_SUM first = named_record("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA");
    // Each record repeats one pattern in its name, checksums and version, so the first letter of a
    // copy tells what the other fields must hold. An A with 0xBBBBBBBB would be a mix of two
    // stores.
    first.crc_other = first.crc_follow_io = first.crc_secret = 0xAAAAAAAA;
    first.map_version = 0xAAAA;
    PSET_SUM second = named_record("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB");
    second.crc_other = second.crc_follow_io = second.crc_secret = 0xBBBBBBBB;
    second.map_version = 0xBBBB;

    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Alternating the two records makes each store a real change; repeating one would be
        // answered as unchanged and leave nothing to tear.
        for (int i = 0; i < 20000; ++i) live.store_info(2, (i & 1) ? second : first);
        done = true;
    });
    int torn = 0;
    while (!done) {
        PSET_SUM r;
        r.init();
        live.get_info(2, r);
        const char c = r.name[0];
        if (c == 'U') continue;  // still the initial "Unknown"
        const uint32_t crc = c == 'A' ? 0xAAAAAAAA : 0xBBBBBBBB;
        const uint16_t version = c == 'A' ? 0xAAAA : 0xBBBB;
        // Fields from different places in the record are compared, including the far end of the
        // name, to catch a copy interrupted part of the way through.
        bool whole = r.name[39] == c && r.crc_other == crc && r.crc_secret == crc && r.map_version == version;
        torn += whole ? 0 : 1;
    }
    // The thread must be joined before it goes out of scope, since destroying a joinable
    // std::thread terminates the program.
    writer.join();
    EXPECT_EQ(torn, 0);
}

TEST(LiveSettingsDirty, FlagsExistOnlyForItsSlots) {
    tcLiveSettingsDirty dirty(1);
    EXPECT_EQ(dirty.slot_count(), 1);
    dirty.set(1, 0x1001);  // slot 1 has no flag set
    EXPECT_EQ(dirty.test(1, 0x1001), 0);
    EXPECT_EQ(dirty.test(0, 0x1001), 0);
    EXPECT_EQ(dirty.flags(1), nullptr);

    dirty.set(0, 0x1001);
    EXPECT_EQ(dirty.test(0, 0x1001), 1);
    ASSERT_NE(dirty.flags(0), nullptr);
    EXPECT_EQ(dirty.flags(0)->test(0x1001), 1);
    dirty.clear(0, 0x1001);
    EXPECT_EQ(dirty.test(0, 0x1001), 0);
    // Clearing a slot that does not exist must simply return; there is no result to check.
    dirty.clear(5, 0x1001);

    // Every slot's flags dropped at once, with the count of what was set.
    tcLiveSettingsDirty two(2);
    two.set(0, 0x1001);
    two.set(0, 0x1002);
    two.set(1, 0x1001);
    // The count covers all slots: two flags in slot 0 and one in slot 1 give 3, although 0x1001 is
    // set in both. A second call finds nothing left and gives 0.
    EXPECT_EQ(two.clear_all(), 3);
    EXPECT_EQ(two.test(0, 0x1002) + two.test(1, 0x1001), 0);
    EXPECT_EQ(two.clear_all(), 0);
}
