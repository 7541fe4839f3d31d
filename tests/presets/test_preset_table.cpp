// The preset summary table, the grab list and the two live-preset operations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "core/model/live_settings.h"
#include "presets/device_send.h"
#include "presets/live_preset.h"
#include "presets/preset_transfer.h"
#include "presets/pset_grab_list.h"
#include "presets/pset_sum_table.h"
#include "tests/presets/preset_fakes.h"
#include "tests/support/read_states.h"
#include "ui/unread_notice.h"

using namespace preset_test;

namespace {

// Builds the empty record by clearing raw bytes instead of calling init(), so that memcmp has a
// value for the whole object to compare with. The cast to void* tells the compiler that writing
// over a class type this way is meant.
PSET_SUM zero_sum() {
    PSET_SUM s;
    std::memset(static_cast<void*>(&s), 0, sizeof(s));
    return s;
}

// A record with every field set to something recognisable, blocks included.
PSET_SUM full_sum(const char* name, uint8_t fill) {
    PSET_SUM s;
    std::memset(static_cast<void*>(&s), fill, sizeof(s));
    // Name, used and lock are written after the fill, which would otherwise leave its pattern in
    // them: with 0x5A the slot's lock byte would be nonzero and count as a lock. A test that needs
    // a locked record sets lock itself on the copy it gets.
    pset_set_name(s.name, name);
    s.used = 1;
    s.lock = 0;
    return s;
}

// Compares the record byte for byte, so one leftover byte in the blocks or the keeper fields is
// enough to make a slot count as not empty.
bool is_zero(const PSET_SUM& s) {
    const PSET_SUM z = zero_sum();
    return std::memcmp(&s, &z, sizeof(s)) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// PSET_SUM_TABLE

TEST(PsetSumTable, StartsWithEverySlotEmpty) {
    PSET_SUM_TABLE table;
    for (uint16_t slot = 0; slot < PSET_TABLE_SIZE; ++slot) {
        EXPECT_TRUE(is_zero(table.record(slot))) << slot;
        EXPECT_FALSE(table.occupied(slot));
    }
}

// Each case starts from a slot with a 35-character name, a 0x5A fill and a lock. After "ABC",
// bytes 3 to 34 would still show the old name if the table copied the new text without clearing
// the rest of the field. A null name must act like an empty one.
TEST(PsetSumTable, SetNameReplacesOnlyTheNameField) {
    const std::string name45(45, 'N');
    struct tsCase {
        const char* name;
        const char* expect;  // the 40-byte field, zero-padded
        int expect_len;
    } cases[] = {
        {name45.c_str(), name45.c_str(), 40},  // cut at 40, no terminator
        {"ABC", "ABC", 3},                     // 37 zero bytes follow
        {"", "", 0},
        {nullptr, "", 0},
    };
    for (const tsCase& c : cases) {
        PSET_SUM_TABLE table;
        PSET_SUM before = full_sum("Old name that is rather long indeed", 0x5A);
        before.lock = PSET_LOCKED;
        table.store_received(7, before);
        table.set_name(7, c.name);

        const PSET_SUM after = table.record(7);
        // The expected field starts as zeros and takes expect_len bytes, so the 45-character case
        // compares 40 times 'N' with no terminator, and the null case compares a field of zeros.
        char expect[PSET_NAME_SIZE] = {};
        std::memcpy(expect, c.expect, static_cast<size_t>(c.expect_len));
        EXPECT_EQ(0, std::memcmp(after.name, expect, PSET_NAME_SIZE)) << (c.name ? c.name : "(null)");
        // Everything after the name is as it was.
        EXPECT_EQ(0, std::memcmp(reinterpret_cast<const char*>(&after) + PSET_NAME_SIZE,
                                 reinterpret_cast<const char*>(&before) + PSET_NAME_SIZE,
                                 sizeof(PSET_SUM) - PSET_NAME_SIZE));
    }
}

// The range is cut at slot 79 and must not wrap. 78 with count 5 would reach 82 and clears 78 and
// 79. For 79 with count 65535 the end is 65614, which in 16 bits would become 78, below the first
// slot; the case therefore expects slot 79 to be cleared and nothing else. A start of 80 or more,
// or a count of 0, clears nothing.
TEST(PsetSumTable, ClearRangeStopsAfterTheLastSlot) {
    struct tsCase {
        uint16_t first, count;
        int cleared_from, cleared_to;  // inclusive; from > to: none
    } cases[] = {
        {78, 5, 78, 79}, {80, 1, 1, 0},       {0, 0, 1, 0},
        {10, 3, 10, 12}, {79, 65535, 79, 79}, {65535, 65535, 1, 0},
    };
    for (const tsCase& c : cases) {
        PSET_SUM_TABLE table;
        for (uint16_t slot = 0; slot < PSET_TABLE_SIZE; ++slot)
            table.store_received(slot, full_sum("P", 0x11));
        table.clear_range(c.first, c.count);
        for (int slot = 0; slot < PSET_TABLE_SIZE; ++slot) {
            // For a case that clears nothing the pair is 1 and 0, which no slot can satisfy.
            // Comparing in both directions also catches a neighbour cleared by mistake, since a
            // filled record has used set to 1 and so is not zero.
            const bool cleared = slot >= c.cleared_from && slot <= c.cleared_to;
            EXPECT_EQ(cleared, is_zero(table.record(static_cast<uint16_t>(slot))))
                << "first " << c.first << " count " << c.count << " slot " << slot;
        }
    }
}

TEST(PsetSumTable, StoreTakesTheSourceAndTheValuesChecksums) {
    PSET_SUM_TABLE table;
    // The slot held a factory-locked preset with blocks of its own.
    PSET_SUM old = full_sum("Factory", 0x77);
    old.lock = PSET_FACTORY_LOCKED;
    table.store_received(12, old);

    SETTINGS values;
    // The values get their own distinct contents so that the checksums expected below come from
    // them and cannot be confused with the 0x33 pattern the source record carries in its checksum
    // fields.
    values.init();
    make_distinct(values, 1);
    PSET_SUM source = full_sum("My preset", 0x33);  // blocks and keeper fields set: must not be taken
    source.used = 0;                                // a live slot's summary says nothing about use
    source.lock = PSET_UNLOCKED;
    source.map_version = 0x0123;
    table.store(12, values, source);

    const PSET_SUM r = table.record(12);
    EXPECT_EQ(pset_name_text(r.name), tcString("My preset"));
    // used becomes 1 although the source says 0, because storing values is what fills the slot.
    // The lock is the source's and replaces the factory lock of the old preset.
    EXPECT_EQ(r.used, 1);
    EXPECT_EQ(r.lock, PSET_UNLOCKED);
    EXPECT_EQ(r.map_version, 0x0123);
    EXPECT_EQ(r.opaque_a, source.opaque_a);
    EXPECT_EQ(r.opaque_b, source.opaque_b);
    // These fields and both blocks end as zero: neither the 0x77 of the record that was in the
    // slot nor the 0x33 of the source may survive a store.
    EXPECT_EQ(r.opaque_c, 0u);
    EXPECT_EQ(r.opaque_d, 0u);
    for (int i = 0; i < PSET_BLOCK_SIZE; ++i) {
        EXPECT_EQ(r.block_a[i], 0);
        EXPECT_EQ(r.block_b[i], 0);
    }
    // One pair of variables serves the three checksum groups, so the two checks of a group have to
    // stand before the next call.
    uint32_t crc = 0, count = 0;
    values.crc_other(crc, count);
    EXPECT_EQ(r.crc_other, crc);
    EXPECT_EQ(r.count_other, count);
    values.crc_follow_io(crc, count);
    EXPECT_EQ(r.crc_follow_io, crc);
    EXPECT_EQ(r.count_follow_io, count);
    values.crc_secret(crc, count);
    EXPECT_EQ(r.crc_secret, crc);
    EXPECT_EQ(r.count_secret, count);
    // Three distinct groups: a mix-up of two fields would show.
    EXPECT_NE(r.count_other, r.count_follow_io);
}

// Tries the first slot past the end, the largest 8-bit number and the largest 16-bit number
// against the writers and readers of a single slot.
TEST(PsetSumTable, SlotsAboveTheTableAreIgnored) {
    PSET_SUM_TABLE table;
    SETTINGS values;
    values.init();
    for (uint16_t slot : {uint16_t(80), uint16_t(255), uint16_t(65535)}) {
        table.store_received(slot, full_sum("X", 1));
        table.store(slot, values, full_sum("X", 1));
        table.set_name(slot, "X");
        table.set_lock(slot, 1);
        // The output starts as junk to show that a refused get() still clears it, so a caller that
        // overlooks the false result sees an empty record and not old data.
        PSET_SUM out = full_sum("junk", 9);
        EXPECT_FALSE(table.get(slot, out));
        EXPECT_TRUE(is_zero(out));
        EXPECT_FALSE(table.occupied(slot));
    }
    // An ignored write must not land elsewhere either. Taken modulo 80, for example, slot 255
    // would have ended up in slot 15.
    for (uint16_t slot = 0; slot < PSET_TABLE_SIZE; ++slot) EXPECT_TRUE(is_zero(table.record(slot)));
}

TEST(PsetSumTable, SetLockAndClearAll) {
    PSET_SUM_TABLE table;
    table.store_received(3, full_sum("A", 0x20));
    // Changing the lock has to leave the rest of the record alone, which the name stands for here.
    table.set_lock(3, PSET_HIDDEN);
    EXPECT_EQ(table.record(3).lock, PSET_HIDDEN);
    EXPECT_EQ(pset_name_text(table.record(3).name), tcString("A"));
    table.clear_all();
    EXPECT_TRUE(is_zero(table.record(3)));
}

// A save the processor never confirmed is undone: the slot shows what the processor reported last, whatever
// it reported while the save waited.
TEST(PsetSumTable, RestoreReportedUndoesOnlyWhatTheProcessorNeverReported) {
    // The expected records of the rename and lock cases derive from the old record, not from the
    // saved one: a change the processor reports must reach the reported state as well as what the
    // table shows. Were it applied to the shown record alone, restoring would bring back the old
    // name or lock.
    const PSET_SUM old = full_sum("Old", 0x21);
    PSET_SUM other = full_sum("Other", 0x42);
    other.lock = PSET_LOCKED;
    PSET_SUM renamed = old;
    pset_set_name(renamed.name, "Renamed");
    PSET_SUM locked = old;
    locked.lock = PSET_LOCKED;
    struct tsCase {
        const char* what;
        bool known;                                      // the processor reported the slot once
        std::function<void(PSET_SUM_TABLE&)> meanwhile;  // reported after the save was shown
        PSET_SUM expect;
    } cases[] = {
        {"nothing reported meanwhile", true, nullptr, old},
        {"never reported at all", false, nullptr, zero_sum()},
        {"renamed", true, [](PSET_SUM_TABLE& t) { t.set_name(4, "Renamed"); }, renamed},
        {"locked", true, [](PSET_SUM_TABLE& t) { t.set_lock(4, PSET_LOCKED); }, locked},
        {"deleted", true, [](PSET_SUM_TABLE& t) { t.clear_range(3, 2); }, zero_sum()},
        {"a record", true, [&other](PSET_SUM_TABLE& t) { t.store_received(4, other); }, other},
        {"off line", true, [](PSET_SUM_TABLE& t) { t.clear_all(); }, zero_sum()},
    };
    SETTINGS values;
    values.init();
    make_distinct(values, 3);
    for (const tsCase& c : cases) {
        PSET_SUM_TABLE table;
        if (c.known) table.store_received(4, old);
        table.store_received(5, full_sum("Neighbour", 0x55));
        // store() changes what the slot shows without counting as a report, while store_received()
        // counts as one. restore_reported() depends on this difference.
        table.store(4, values, full_sum("Saved", 0x33));
        if (c.meanwhile) c.meanwhile(table);
        // The neighbour is read after the meanwhile step, because going off line rightly clears
        // slot 5 too. From here on restoring slot 4 must not touch it. The deleted case clears
        // slots 3 and 4 and so stops just short of it.
        const PSET_SUM neighbour = table.record(5);

        table.restore_reported(4);
        const PSET_SUM after = table.record(4);
        EXPECT_EQ(0, std::memcmp(&after, &c.expect, sizeof after)) << c.what;
        const PSET_SUM neighbour_after = table.record(5);
        EXPECT_EQ(0, std::memcmp(&neighbour, &neighbour_after, sizeof neighbour)) << c.what;
    }
    PSET_SUM_TABLE table;
    table.restore_reported(80);  // ignored like every slot above 79
}

// The receive handlers write on the link thread while the GUI thread reads: every record read must be one
// that was written, never a mix of two.
TEST(PsetSumTable, ReaderNeverSeesAHalfWrittenRecord) {
    PSET_SUM_TABLE table;
    const PSET_SUM a = full_sum("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 0xAA);
    const PSET_SUM b = full_sum("BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", 0xBB);
    // Slot 40 gets a whole record before the writer starts; otherwise the first reads could find
    // the empty record, which matches neither a nor b and would be counted as torn.
    table.store_received(40, a);
    std::atomic<int> writes{0};
    std::thread writer([&] {
        for (int i = 0; i < 200000; ++i) {
            table.store_received(40, (i & 1) ? a : b);
            // The counter does no more than end the reader's loop, so relaxed order is enough. It
            // does not order the record's bytes between the threads; that has to come from the
            // table itself.
            writes.store(i + 1, std::memory_order_relaxed);
        }
    });
    int torn = 0;
    // Read for as long as the writer writes.
    while (writes.load(std::memory_order_relaxed) < 200000) {
        // record() returns a copy, so both comparisons look at the same bytes even while the
        // writer goes on.
        const PSET_SUM r = table.record(40);
        if (std::memcmp(&r, &a, sizeof r) != 0 && std::memcmp(&r, &b, sizeof r) != 0) ++torn;
    }
    // The writer uses the table and the two records by reference, so it has to end before they go
    // out of scope. Destroying a thread that was not joined would also end the program.
    writer.join();
    EXPECT_EQ(torn, 0);
}

// ---------------------------------------------------------------------------------------------------------
// PSET_GRAB_LIST

TEST(PsetGrabList, IndexBoundsAndClearOnEmpty) {
    // Checks an empty list, a filled one and one that is used again after clear(). Positions
    // outside 0 to count - 1 give a null pointer, so callers can test the result instead of the
    // index.
    PSET_GRAB_LIST list;
    EXPECT_EQ(list.at(0), nullptr);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);

    SETTINGS values;
    values.init();
    ASSERT_EQ(list.append(full_sum("one", 1), values), 0);
    ASSERT_EQ(list.append(full_sum("two", 2), values), 0);
    EXPECT_EQ(list.at(-1), nullptr);
    EXPECT_EQ(list.at(2), nullptr);  // index equal to the count
    // Asserted and not just expected, since the lines below read through the pointer.
    ASSERT_NE(list.at(1), nullptr);
    EXPECT_EQ(pset_name_text(list.at(0)->summary.name), tcString("one"));
    EXPECT_EQ(pset_name_text(list.at(1)->summary.name), tcString("two"));
    EXPECT_EQ(list.head(), list.at(0));
    EXPECT_EQ(list.tail(), list.at(1));
    EXPECT_EQ(list.tail()->next, nullptr);

    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.at(0), nullptr);
    // After clear() the next append must start a new list: the single node is head and tail at
    // once, with no link back to the nodes that were dropped.
    ASSERT_EQ(list.append(full_sum("three", 3), values), 0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.head(), list.tail());
}

TEST(PsetGrabList, NodesHoldIndependentCopies) {
    SETTINGS source;
    source.init();
    make_distinct(source, 0);
    SETTINGS snapshot;
    snapshot.init();
    // The snapshot is taken before the source is changed further down, and later serves as the
    // record of what both nodes received.
    snapshot.assign(source);

    PSET_GRAB_LIST list;
    PSET_SUM sum = full_sum("copied", 0x44);  // blocks and keeper fields: not carried
    ASSERT_EQ(list.append(sum, source), 0);
    ASSERT_EQ(list.append(sum, source), 0);
    PSET_GRAB_NODE* first = list.at(0);
    PSET_GRAB_NODE* second = list.at(1);
    // Two nodes made from the same source need settings objects of their own; with a shared one,
    // the change to the first node would show up in the second.
    ASSERT_NE(first->settings.get(), second->settings.get());

    // Changing the source, or one node, touches nothing else.
    make_distinct(source, 1);
    make_distinct(*first->settings, 2);
    pset_set_name(sum.name, "renamed");
    EXPECT_EQ(count_differences(*second->settings, snapshot), 0);
    EXPECT_GT(count_differences(*first->settings, snapshot), 0);
    EXPECT_EQ(pset_name_text(second->summary.name), tcString("copied"));
    // The node drops the blocks and opaque_c but keeps the checksum it was given, here the 0x44
    // fill. This differs from the table's store(), which works its checksums out from the values.
    EXPECT_EQ(second->summary.opaque_c, 0u);
    EXPECT_EQ(second->summary.block_a[0], 0);
    EXPECT_EQ(second->summary.crc_other, sum.crc_other);
}

// ---------------------------------------------------------------------------------------------------------
// apply_to_live_preset

namespace {
struct tsNotice {
    uint16_t id;
    int kind;
};
// The live settings take a plain function as their notice receiver, which cannot carry a pointer
// to the test, so the notices are gathered in a global. A test has to clear it before the call it
// wants to observe.
std::vector<tsNotice> g_notices;
void record_notice(uint16_t id, uint16_t, int kind) { g_notices.push_back({id, kind}); }
}  // namespace

// Flag 2 leaves the Follow I/O parameters out, flag 1 refuses the whole call even together with 2
// (the case 3), and flag 4 changes nothing in the result.
TEST(ApplyToLivePreset, CopiesWithSendAndRedrawNotices) {
    struct tsCase {
        uint32_t flags;
        int result;
        bool follow_io_copied;
        bool other_copied;
    } cases[] = {
        {0, 0, true, true},    {4, 0, true, true},
        {2, 0, false, true},    // the live Follow I/O parameters stay
        {1, -1, false, false},  // refused
        {3, -1, false, false},
    };
    for (const tsCase& c : cases) {
        // Fresh live settings for each case, since values copied by an earlier one would look as
        // if the current call had copied them.
        tcLiveSettings live(1, &record_notice);
        SETTINGS source;
        source.init();
        make_distinct(source, 0);
        g_notices.clear();
        EXPECT_EQ(apply_to_live_preset(&live, &source, c.flags), c.result) << c.flags;

        int follow_same = 0, follow_total = 0, other_same = 0, other_total = 0;
        for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id)) {
            // A parameter whose range has a single value is equal on both sides whether it was
            // copied or not, so counting it would spoil the check that nothing was copied.
            if (source.get_raw_max(id) <= source.get_raw_min(id)) continue;  // cannot differ
            const bool same = live.current_settings()->get_raw(id) == source.get_raw(id);
            if (param_follow_io(id)) {
                ++follow_total;
                follow_same += same;
            } else {
                ++other_total;
                other_same += same;
            }
        }
        // Without this, an empty group would give 0 equal out of 0, which reads as copied and as
        // not copied at the same time.
        ASSERT_GT(follow_total, 0);
        EXPECT_EQ(follow_same == follow_total, c.follow_io_copied) << c.flags;
        EXPECT_EQ(other_same == other_total, c.other_copied) << c.flags;
        // Together with the count of equal ones above, this asks for all or nothing: a Follow I/O
        // group copied halfway fails one of the two checks.
        EXPECT_EQ(follow_same == 0, !c.follow_io_copied) << c.flags;
        for (const tsNotice& n : g_notices) EXPECT_EQ(n.kind, NOTIFY_BOTH);
        // A call that succeeds must give notices and a refused one must give none, so nothing is
        // sent or redrawn for values that did not change.
        EXPECT_EQ(g_notices.empty(), c.result != 0);
    }
}

// A missing target or a missing source is answered with -1 before it is used.
TEST(ApplyToLivePreset, NoLiveSlotsOrNoValuesIsRefused) {
    SETTINGS source;
    source.init();
    EXPECT_EQ(apply_to_live_preset(nullptr, &source, 0), -1);
    tcLiveSettings live(1, nullptr);
    EXPECT_EQ(apply_to_live_preset(&live, nullptr, 0), -1);
}

// ---------------------------------------------------------------------------------------------------------
// save_device_preset

// The processor confirms each save at once by echoing the slot's record, unless a test stops it.
class SaveDevicePresetTest : public ::testing::Test {
  protected:
    // The two helpers receive this while the object is still being built. That works because they
    // keep addresses and lambdas that look at the members when called later, not during
    // construction.
    SaveDevicePresetTest()
        : live(8, nullptr), pusher(following(this), short_timings(100)), iface(link_context(this)) {
        make_distinct(*live.current_settings(), 2);
        // The lambdas read the flags at the time of the call, so a test can take the link away or
        // go off line by setting a member, without building a new context.
        context.iface = [this]() { return have_iface ? static_cast<tcApIface*>(&iface) : nullptr; };
        context.online = [this]() { return online; };
        context.live_settings = &live;
        context.table = &table;
        context.read_state = &read_state;
        context.boxes = &boxes;
        context.pusher = &pusher;
        context.summary_changed = [this]() { ++summary_changes; };
        // The record frame is the one sent back, because the slot's summary is what ends the
        // pusher's wait. The values, the rename and the live record get no answer.
        iface.answer = [](tcFakeIface& self, const Bytes& frame) {
            if (wire_frame_id(frame.data(), static_cast<int>(frame.size())) == PSET_SUM_MSG)
                deliver(self, frame);
        };
    }

    // The pusher asks the test's context, as the program's asks the main window.
    static tsPresetContext following(SaveDevicePresetTest* self) {
        // Both calls go through the test's own context at the time they are made, so a change to
        // that context also holds for the pusher.
        tsPresetContext c;
        c.iface = [self]() { return self->context.current_iface(); };
        c.online = [self]() { return self->context.is_online(); };
        return c;
    }
    // The fake link reports to the same table and pusher that the save uses. An echoed record can
    // thus update the slot and end the wait, as a received one would.
    static tsApIfaceContext link_context(SaveDevicePresetTest* self) {
        tsApIfaceContext c;
        c.preset_table = &self->table;
        c.pusher = &self->pusher;
        return c;
    }

    tcLiveSettings live;
    PSET_SUM_TABLE table;
    tsPresetContext context;
    // The processor has told everything; a test forgets what it needs not read.
    tcEverythingRead read_state;
    // Members are built in the order they are declared and destroyed in reverse, so the pusher
    // exists before the link that holds its address and outlives it. Keep this order.
    tcPresetPusher pusher;
    tcFakeIface iface;
    tcRecordingBoxes boxes;
    bool online = true;
    bool have_iface = true;
    int summary_changes = 0;
};

TEST_F(SaveDevicePresetTest, SendsValuesNameRecordAndLiveInfoInOrder) {
    // The live record supplies the map version, 0x0042, while its name "Live now" must lose to the
    // name the user typed.
    PSET_SUM live_info;
    live_info.init();
    pset_set_name(live_info.name, "Live now");
    live_info.map_version = 0x0042;
    ASSERT_EQ(live.store_info(0, live_info), 0);

    save_device_preset(context, reading_of(context), 17, tcString("Morning Drive"));

    const std::vector<uint16_t> expect_ids = {PSET_MSG,        PSET_MSG,     PSET_MSG,         PSET_MSG,
                                              PSET_RENAME_MSG, PSET_SUM_MSG, SETTINGS_INFO_MSG};
    EXPECT_EQ(iface.sent_ids(), expect_ids);
    EXPECT_EQ(summary_changes, 1);
    EXPECT_TRUE(boxes.boxes.empty());

    // The table shows the new preset at once.
    const PSET_SUM record = table.record(17);
    EXPECT_EQ(pset_name_text(record.name), tcString("Morning Drive"));
    EXPECT_EQ(record.used, 1);
    EXPECT_EQ(record.lock, 0);
    EXPECT_EQ(record.map_version, 0x0042);
    // The expected checksums are worked out from the live values, since the live record stored
    // above was never given any that match them.
    PSET_SUM expect_crc = zero_sum();
    live.current_settings()->store_checksums(expect_crc);
    EXPECT_EQ(record.crc_other, expect_crc.crc_other);
    EXPECT_EQ(record.crc_follow_io, expect_crc.crc_follow_io);
    EXPECT_EQ(record.crc_secret, expect_crc.crc_secret);

    const std::vector<Bytes> frames = iface.sent();
    ASSERT_EQ(frames.size(), 7u);
    // The values: every parameter of the live preset, for slot 17.
    SETTINGS received;
    received.init();
    for (int i = 0; i < 4; ++i) {
        tsWirePset p;
        ASSERT_TRUE(wire_read_pset(frames[i].data(), static_cast<int>(frames[i].size()), p));
        EXPECT_EQ(p.preset, 17);
        for (const VALUE_ITEM& item : p.items) value_item_apply(received, item, NOTIFY_NONE);
    }
    EXPECT_EQ(count_differences(received, *live.current_settings()), 0);
    // The name.
    uint8_t preset = 0;
    char name[WIRE_NAME_SIZE];
    ASSERT_TRUE(wire_read_pset_rename(frames[4].data(), static_cast<int>(frames[4].size()), preset, name));
    EXPECT_EQ(preset, 17);
    EXPECT_EQ(pset_name_text(name), tcString("Morning Drive"));
    // The slot's record, and the same record for the live slot.
    std::vector<tsWirePsetSumEntry> entries;
    ASSERT_TRUE(wire_read_pset_sums(frames[5].data(), static_cast<int>(frames[5].size()), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].preset, 17);
    EXPECT_TRUE(entries[0].sum.equals(record));
    // Starts at a number that is not the expected 0, so a reader that leaves it untouched is
    // noticed.
    uint8_t slot = 99;
    PSET_SUM info;
    ASSERT_TRUE(wire_read_settings_info(frames[6].data(), static_cast<int>(frames[6].size()), slot, info));
    EXPECT_EQ(slot, 0);
    EXPECT_TRUE(info.equals(record));
}

// The check is for a nonzero lock byte, not for a list of known locks: 200 is refused just like
// the named values. An occupied slot is needed for this, which full_sum provides by setting used
// to 1.
TEST_F(SaveDevicePresetTest, LockedOccupiedSlotIsRefusedWithABox) {
    for (uint8_t lock : {PSET_LOCKED, PSET_FACTORY_LOCKED, PSET_HIDDEN, uint8_t(200)}) {
        boxes.boxes.clear();
        PSET_SUM old = full_sum("Keep me", 0x10);
        old.lock = lock;
        table.store_received(5, old);
        const PSET_SUM before = table.record(5);

        save_device_preset(context, reading_of(context), 5, tcString("Overwrite"));

        ASSERT_EQ(boxes.boxes.size(), 1u) << int(lock);
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Save preset"));
        EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("The destination preset is locked."));
        EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        const PSET_SUM after = table.record(5);
        EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before));
    }
    // Checked after the loop because the fake link keeps its frames over the cases: not one of the
    // refused saves may have sent anything.
    EXPECT_TRUE(iface.sent().empty());
    EXPECT_EQ(summary_changes, 0);
}

TEST_F(SaveDevicePresetTest, EmptySlotIsNeverLocked) {
    PSET_SUM stale = zero_sum();
    stale.lock = PSET_LOCKED;  // used 0: the lock byte means nothing
    table.store_received(9, stale);
    // A lock without a preset must not block the slot. The save runs in full, with its seven
    // frames, and leaves lock 0 in place of the stale one.
    save_device_preset(context, reading_of(context), 9, tcString("Fresh"));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(iface.sent().size(), 7u);
    EXPECT_EQ(table.record(9).used, 1);
    EXPECT_EQ(table.record(9).lock, 0);
}

// Off line (the link went away while the save dialog was open) the user is told, with the title of the
// action the main window guards; a slot the processor does not have goes nowhere, without a word. Either way
// nothing is stored or sent.
TEST_F(SaveDevicePresetTest, OffLineIsToldAndABadSlotDoesNothing) {
    // The slots tried are the first one past the table and the largest an 8-bit number can hold.
    // The loop checks whether a box appears; its text is checked once, below.
    struct tsCase {
        bool online;
        uint8_t slot;
        bool told;
    } cases[] = {{false, 3, true}, {true, 80, false}, {true, 255, false}};
    for (const tsCase& c : cases) {
        online = c.online;
        boxes.boxes.clear();
        save_device_preset(context, reading_of(context), c.slot, tcString("Nope"));
        EXPECT_EQ(boxes.boxes.size(), c.told ? 1u : 0u) << int(c.slot);
    }
    // A context without the online function counts as off line and must not make the save call an
    // empty function.
    context.online = nullptr;  // no main window
    boxes.boxes.clear();
    save_device_preset(context, reading_of(context), 3, tcString("Nope"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Information);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("You must be online to perform this action."));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(iface.sent().empty());
    EXPECT_EQ(summary_changes, 0);
    for (uint16_t slot = 0; slot < PSET_TABLE_SIZE; ++slot) EXPECT_TRUE(is_zero(table.record(slot)));
}

// What the save stands on must have been read on the link of now, and under the reading its dialog was
// opened on: otherwise the user is told why, and nothing is stored or sent.
TEST_F(SaveDevicePresetTest, WhatTheSaveStandsOnMustBeOfThisReading) {
    const QString renewed = QString::fromLatin1(LINK_RENEWED_TEXT);
    // Puts the name of the missing item into the message format, so the expected text is built
    // from the program's own format and follows a change to it.
    const auto not_read = [](const char* what) {
        return QString::fromLatin1(NOT_READ_FORMAT).arg(QLatin1String(what));
    };
    struct tsCase {
        const char* what;
        std::function<void()> arrange;  // after the dialog's reading was taken
        QString told;
    } cases[] = {
        {"the link made anew and read again",
         [this] {
             // Everything is read again here, so a check of the read states alone would let the
             // save through. What has changed is the reading, and comparing it with the one the
             // dialog took is what refuses the save.
             read_state.forget_all();
             mark_everything_read(read_state);
         },
         renewed},
        {"the live values not read", [this] { read_state.forget(READ_LIVE_VALUES); },
         not_read("live preset's settings")},
        {"the live record not read", [this] { read_state.forget(READ_LIVE_RECORD); },
         not_read("live preset's name and checksums")},
        {"the slot's summary not read", [this] { read_state.forget(READ_PRESET_TABLE); },
         not_read("preset list")},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        // Order matters: first undo what the previous case forgot, then take the reading as the
        // dialog would, and only then arrange the fault. A reading taken after arrange() would
        // already be the new one, and the first case would pass as a normal save.
        mark_everything_read(read_state);
        const uint32_t reading = reading_of(context);
        c.arrange();

        save_device_preset(context, reading, 12, tcString("Not now"));

        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Save"));
        EXPECT_EQ(boxes.boxes[0].text, c.told);
        EXPECT_TRUE(is_zero(table.record(12)));
    }
    EXPECT_TRUE(iface.sent().empty());
    EXPECT_EQ(summary_changes, 0);
}

TEST_F(SaveDevicePresetTest, NameIsCutAtFortyCharacters) {
    // The name is ten characters longer than the field; the save goes through with the first 40
    // and the user is not told of the cut.
    const std::string long_name(50, 'L');
    save_device_preset(context, reading_of(context), 0, tcString(long_name.c_str()));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(pset_name_text(table.record(0).name), tcString(std::string(40, 'L').c_str()));
}

// Whatever keeps the processor's confirmation away, the save is reported, as not written when nothing went
// and as not confirmed when the processor stayed silent, and the slot shows again what the processor has.
TEST_F(SaveDevicePresetTest, AnUnconfirmedSaveIsReportedAndPutBack) {
    struct tsCase {
        const char* what;
        std::function<void()> arrange;
        // Frames that must have gone out. With a link that merely gets no echo all seven are sent
        // and the save counts as not confirmed; in the other cases nothing leaves, so it counts as
        // not written.
        size_t sent;
        const char* told;
    } cases[] = {
        {"no echo", [this] { iface.answer = nullptr; }, 7,
         "1 preset(s) could not be confirmed: the KR770HD did not answer in time. The preset list shows what "
         "was stored once the KR770HD reports it."},
        {"no protocol object", [this] { have_iface = false; }, 0,
         "1 preset(s) could not be written to the processor."},
        {"link down", [this] { iface.up = false; }, 0, "1 preset(s) could not be written to the processor."},
        {"no pusher", [this] { context.pusher = nullptr; }, 0,
         "1 preset(s) could not be written to the processor."},
    };
    const PSET_SUM before = full_sum("On the processor", 0x24);
    for (const tsCase& c : cases) {
        // Stored as received, which makes it the state the slot has to return to once the save
        // fails.
        table.store_received(6, before);
        boxes.boxes.clear();
        summary_changes = 0;
        // The fake link keeps the frames of earlier cases, so the count for this one is the growth
        // since here.
        const size_t sent_before = iface.sent().size();
        // Kept before arrange() because the first case removes the answer; it is put back at the
        // end of the loop.
        const auto answer = iface.answer;
        c.arrange();

        save_device_preset(context, reading_of(context), 6, tcString("Never confirmed"));

        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Preset Transfer"));
        EXPECT_EQ(boxes.boxes[0].text, QString::fromLatin1(c.told)) << c.what;
        const PSET_SUM after = table.record(6);
        EXPECT_EQ(0, std::memcmp(&before, &after, sizeof before)) << c.what;
        EXPECT_EQ(summary_changes, 2) << c.what;  // the preset shown, then put back
        EXPECT_EQ(iface.sent().size() - sent_before, c.sent) << c.what;
        // A failed save must leave the pusher free, or the next save could not use it.
        EXPECT_FALSE(pusher.busy());

        // Each case breaks one thing, so the whole set-up is mended before the next one; otherwise
        // a later case could fail for an earlier case's reason.
        iface.answer = answer;
        have_iface = true;
        iface.up = true;
        context.pusher = &pusher;
    }
}
