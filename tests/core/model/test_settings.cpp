/*
 * Tests the settings object: raw and typed access, clamping, display texts, group checksums,
 * copying and resets. For a float parameter the raw value is a step number on a grid or in a
 * table, and checksums and copies are compared in those raw values. The fixture sets up two
 * objects with default values: plain has no callback, while watched reports its changes to log. A
 * notice runs from a setter through the static callback into the log, which also records whether
 * the calling thread held the settings lock. Each test gets a fresh fixture, so changes do not
 * carry over.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/tc_mutex.h"
#include "core/model/param_dict.h"
#include "core/model/pset_sum.h"
#include "core/model/settings.h"

namespace {

// The arguments of one callback call, kept so that a test can check them after the setter has
// returned.
struct tsNotice {
    uint16_t id;
    uint16_t slot;
    int kind;
    bool under_lock;
};

// Records every change notice and whether it ran inside the settings lock.
struct tcNoticeLog {
    // Kept in call order, which the tweeker reset test relies on.
    std::vector<tsNotice> notices;

    // Static, so it can be passed as a plain function pointer; user brings back the log that was
    // given to the SETTINGS constructor.
    static void callback(void* user, uint16_t id, uint16_t slot, int kind) {
        // True only if this very thread owns the lock; a lock held by another thread does not
        // count.
        const bool held = g_settings_lock.owner() == tcRecursiveLock::current_thread_number();
        static_cast<tcNoticeLog*>(user)->notices.push_back({id, slot, kind, held});
    }
};

// Checksum and parameter count for each of the three groups that together make up the 457
// parameters.
struct tsChecksums {
    uint32_t other, other_count, follow, follow_count, secret, secret_count;
};

tsChecksums checksums(const tcSettings& s) {
    tsChecksums c{};
    s.crc_other(c.other, c.other_count);
    s.crc_follow_io(c.follow, c.follow_count);
    s.crc_secret(c.secret, c.secret_count);
    return c;
}

// Built from pointer and length, so trailing blanks take part in the comparison.
std::string text(const tcString& s) { return std::string(s.text(), s.length()); }

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plain.init();
        watched.init();
    }

    SETTINGS plain;
    // Must be declared before watched, which is given its address: members are destroyed in
    // reverse order, so the log outlives the object that reports to it.
    tcNoticeLog log;
    // 6 is the slot number that the notices from this object carry.
    SETTINGS watched{tcNoticeLog::callback, &log, 6};
};

// Ids used below, with what the listing says about them.
constexpr uint16_t INP_ANALOG_GAIN = 0x1001;  // float, Follow I/O, dB table
constexpr uint16_t PEQ_1_FREQ = 0x1306;       // float, frequency table, default 50 Hz (step 40)
constexpr uint16_t AGC_IN = 0x1400;           // bool
constexpr uint16_t FM_KLVO_STYLE = 0x1506;    // int 1, 0 to 2, labels
constexpr uint16_t FM_EMPHASIS = 0x1613;      // int 2, 2 to 4, Follow I/O
constexpr uint16_t HD_OUT_GAIN = 0x1801;      // float -12, -80 to 0 on a 0.05 grid, Follow I/O
constexpr uint16_t HD_PHASE = 0x1805;         // bool, Follow I/O
constexpr uint16_t CRIP_OUTPUT = 0x1901;      // float 3, -6 to 6 on a 0.05 grid, Secret
constexpr uint16_t TWEEKER_D = 0x1203;        // int 5, 0 to 10
constexpr uint16_t NO_SUCH_ID = 0x1234;

}  // namespace

// Expected values: a python3 one-off read the parameter listing row by row (ids, types, defaults,
// ranges, flags, display kinds), rebuilt the seven display tables and the grids, quantised every
// default to its step as the typed values define it, and ran zlib.crc32 over the raw values of each
// group as four little-endian bytes each, in table order.
TEST_F(SettingsTest, DefaultChecksumsMatchAnIndependentComputation) {
    const tsChecksums c = checksums(plain);
    EXPECT_EQ(c.other_count, 406u);
    EXPECT_EQ(c.follow_count, 23u);
    EXPECT_EQ(c.secret_count, 28u);
    EXPECT_EQ(c.other, 0x452E21D4u);
    EXPECT_EQ(c.follow, 0x46E67E96u);
    EXPECT_EQ(c.secret, 0x67038106u);

    PSET_SUM sum;
    sum.init();
    // The same six numbers by another route, written into a preset record.
    plain.store_checksums(sum);
    EXPECT_EQ(sum.crc_other, 0x452E21D4u);
    EXPECT_EQ(sum.crc_follow_io, 0x46E67E96u);
    EXPECT_EQ(sum.crc_secret, 0x67038106u);
    EXPECT_EQ(sum.count_other, 406);
    EXPECT_EQ(sum.count_follow_io, 23);
    EXPECT_EQ(sum.count_secret, 28);
}

TEST_F(SettingsTest, EachChangeMovesOnlyItsOwnGroupsChecksum) {
    const tsChecksums before = checksums(plain);
    struct Case {
        uint16_t id;
        bool other, follow, secret;
    };
    const Case cases[] = {
        {CRIP_OUTPUT, false, false, true},
        {INP_ANALOG_GAIN, false, true, false},
        {FM_KLVO_STYLE, true, false, false},
        {AGC_IN, true, false, false},
    };
    for (const Case& c : cases) {
        SETTINGS s;
        s.init();
        // One step up stays in range for these four ids: CRIP_OUTPUT goes from 180 to 181 of 240,
        // FM_KLVO_STYLE from 1 to 2, AGC_IN from 0 to 1. From a maximum the clamp would undo the
        // change and no checksum would move.
        s.set_raw(c.id, s.get_raw(c.id) + 1, NOTIFY_NONE);
        const tsChecksums after = checksums(s);
        EXPECT_EQ(after.other != before.other, c.other) << std::hex << c.id;
        EXPECT_EQ(after.follow != before.follow, c.follow) << std::hex << c.id;
        EXPECT_EQ(after.secret != before.secret, c.secret) << std::hex << c.id;
        // Group membership comes from the row's flags and not from its value, so the counts still
        // add up to 457.
        EXPECT_EQ(after.other_count + after.follow_count + after.secret_count, 457u);
    }
}

// A float is stored as its nearest step, so a value less than half a step away lands on the step
// already held and counts as no change. On the 0.05 grid half a step is 0.025: 3.02 is 0.02 away
// from 3.00, and -12.024 is 0.024 away from -12.00.
TEST_F(SettingsTest, ChangeSmallerThanHalfAStepChangesNothing) {
    const tsChecksums before = checksums(watched);
    watched.set_float(CRIP_OUTPUT, 3.0f + 0.02f, NOTIFY_DEVICE);  // grid step 0.05
    // The table is uneven, so the neighbours decide: 50.5 is 0.5 from 50 and about 0.6 from
    // 51.0986, and stays at step 40.
    watched.set_float(PEQ_1_FREQ, 50.5f, NOTIFY_DEVICE);          // next entry 51.0986 Hz
    watched.set_float(HD_OUT_GAIN, -12.024f, NOTIFY_DEVICE);
    const tsChecksums after = checksums(watched);
    EXPECT_EQ(after.other, before.other);
    EXPECT_EQ(after.follow, before.follow);
    EXPECT_EQ(after.secret, before.secret);
    EXPECT_TRUE(log.notices.empty());

    // 3.03 is 0.03 from 3.00 but 0.02 from 3.05, so it moves up one step and gives the single
    // notice.
    watched.set_float(CRIP_OUTPUT, 3.03f, NOTIFY_DEVICE);  // past half a step
    EXPECT_NE(checksums(watched).secret, before.secret);
    ASSERT_EQ(log.notices.size(), 1u);
}

TEST_F(SettingsTest, OffTweekerAndPhaseTexts) {
    struct Case {
        uint16_t id;
        uint32_t raw;
        const char* text;
    };
    // On the HD_OUT_GAIN grid a step is worth -80 + raw * 0.05 dB, so 1 reads -79.95 and 1360
    // reads -12.00. Step 0 would be -80 dB but reads OFF, which belongs to particular ids and not
    // to the grid. For HD_PHASE any raw value other than 0 in these cases reads as "-".
    const Case cases[] = {
        {HD_OUT_GAIN, 0, "OFF     "},
        {HD_OUT_GAIN, 1, "-79.95dB"},
        {HD_OUT_GAIN, 1360, "-12.00dB"},
        {0x1433, 0, "OFF     "},  // AGC Frz Thr, dB table from -80
        {0x1433, 1, "-79.0 dB"},
        {0x1610, 0, "OFF     "},
        {0x1615, 0, "OFF     "},
        {0x1616, 0, "OFF     "},
        {0x1617, 0, "OFF     "},
        {0x1618, 0, "OFF     "},
        {0x161A, 0, "OFF     "},
        {0x1800, 0, " -6.00dB"},  // same grid, not a level control: no OFF
        {0x1200, 0, "[0]"},
        {TWEEKER_D, 7, "[7]"},
        {0x1209, 10, "[10]"},
        {HD_PHASE, 0, "+"},
        {HD_PHASE, 1, "-"},
        {HD_PHASE, 7, "-"},
        {0x1807, 1, "In"},  // the other Follow I/O bool keeps its labels
        {FM_KLVO_STYLE, 2, "Hard    "},
        {NO_SUCH_ID, 0, "????????"},
        {0x2001, 0, "????????"},  // a device-wide id is no parameter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(plain.value_text(c.id, c.raw)), c.text)
            << std::hex << c.id << " raw " << std::dec << c.raw;
    }
    // value_text formats the raw value it is given, whereas current_text uses the stored one, here
    // still the default.
    EXPECT_EQ(text(plain.current_text(HD_OUT_GAIN)), "-12.00dB");
    EXPECT_EQ(text(plain.current_text(0x1209)), "[5]");
    EXPECT_EQ(text(plain.current_text(HD_PHASE)), "+");
    EXPECT_EQ(text(plain.current_text(NO_SUCH_ID)), "????????");
    EXPECT_EQ(text(plain.name_text(INP_ANALOG_GAIN)), "Inp Analog Gain");
    EXPECT_EQ(text(plain.name_text(NO_SUCH_ID)), "???");

    plain.set_raw(HD_OUT_GAIN, 0, NOTIFY_NONE);
    EXPECT_EQ(text(plain.current_text(HD_OUT_GAIN)), "OFF     ");
}

TEST_F(SettingsTest, TextBuffersTakeTheirSize) {
    char buf[16];
    std::memset(buf, '#', sizeof buf);
    // The size counts the terminator, so 4 leaves room for three characters of "-12.00dB". The '#'
    // bytes show that nothing is written beyond the given size.
    plain.text_to_buf(HD_OUT_GAIN, buf, 4);
    EXPECT_STREQ(buf, "-12");
    for (size_t i = 4; i < sizeof buf; ++i) EXPECT_EQ(buf[i], '#') << i;

    std::memset(buf, '#', sizeof buf);
    // Size 0 has no room even for a terminator, so the buffer must stay untouched.
    plain.text_to_buf(HD_OUT_GAIN, buf, 0);
    EXPECT_EQ(buf[0], '#');

    plain.text_to_buf(HD_OUT_GAIN, buf, sizeof buf);
    EXPECT_STREQ(buf, "-12.00dB");
    plain.name_to_buf(INP_ANALOG_GAIN, buf, 8);
    EXPECT_STREQ(buf, "Inp Ana");
    plain.name_to_buf(NO_SUCH_ID, buf, sizeof buf);
    EXPECT_STREQ(buf, "???");
    // Size 1 holds just the terminator, so the placeholder text shrinks to an empty string.
    plain.text_to_buf(NO_SUCH_ID, buf, 1);
    EXPECT_STREQ(buf, "");
}

TEST_F(SettingsTest, ClampingGivesExactlyOneNotice) {
    struct Case {
        const char* what;
        void (*act)(SETTINGS&);
        uint16_t id;
        uint32_t raw_after;
    };
    // The float limits follow from the 0.05 grid: HD_OUT_GAIN spans 80 dB, which makes 1600 steps,
    // and CRIP_OUTPUT spans 12, which makes 240. A bool stores 1 for the 7 it is given.
    const Case cases[] = {
        {"int above its range", [](SETTINGS& s) { s.set_raw(FM_KLVO_STYLE, 5, NOTIFY_DEVICE); },
         FM_KLVO_STYLE, 2},
        {"int below its range", [](SETTINGS& s) { s.set_int(FM_EMPHASIS, 0, NOTIFY_DEVICE); }, FM_EMPHASIS,
         2 + 0},
        {"float step above its range", [](SETTINGS& s) { s.set_raw(HD_OUT_GAIN, 99999, NOTIFY_DEVICE); },
         HD_OUT_GAIN, 1600},
        {"float value above its range", [](SETTINGS& s) { s.set_float(CRIP_OUTPUT, 100.0f, NOTIFY_DEVICE); },
         CRIP_OUTPUT, 240},
        {"bool given 7 through set_int", [](SETTINGS& s) { s.set_int(AGC_IN, 7, NOTIFY_DEVICE); }, AGC_IN, 1},
        {"bool given 7 through set_raw", [](SETTINGS& s) { s.set_raw(AGC_IN, 7, NOTIFY_DEVICE); }, AGC_IN, 1},
    };
    for (const Case& c : cases) {
        // A new log and object for each case, so that notice counts start at zero.
        tcNoticeLog l;
        SETTINGS s(tcNoticeLog::callback, &l, 2);
        s.init();
        const uint32_t before = s.get_raw(c.id);
        c.act(s);
        EXPECT_EQ(s.get_raw(c.id), c.raw_after) << c.what;
        // The notice depends on the clamped value, not on the one passed in. FM_EMPHASIS given 0
        // clamps to 2, which is its default, so nothing changes and no notice is due; the other
        // cases expect one.
        const size_t expected = before == c.raw_after ? 0 : 1;
        // Fatal, because notices[0] is read next.
        ASSERT_EQ(l.notices.size(), expected) << c.what;
        if (expected) {
            EXPECT_EQ(l.notices[0].id, c.id) << c.what;
            EXPECT_EQ(l.notices[0].slot, 2) << c.what;
            EXPECT_EQ(l.notices[0].kind, NOTIFY_DEVICE) << c.what;
            EXPECT_TRUE(l.notices[0].under_lock) << c.what;
        }
        c.act(s);  // the same again stores nothing new
        EXPECT_EQ(l.notices.size(), expected) << c.what;
    }
}

TEST_F(SettingsTest, TypedAccessAcrossTypes) {
    EXPECT_EQ(plain.get_int(AGC_IN), 0u);
    plain.set_bool(AGC_IN, 1, NOTIFY_NONE);
    EXPECT_EQ(plain.get_int(AGC_IN), 1u);
    EXPECT_EQ(plain.get_bool(AGC_IN), 1);
    // The int maximum of a bool reads 0, as its row has no int range; only the raw maximum tells
    // that 1 is the highest value.
    EXPECT_EQ(plain.get_int_max(AGC_IN), 0u);
    EXPECT_EQ(plain.get_raw_max(AGC_IN), 1u);
    EXPECT_EQ(plain.get_bool_default(0x1130), 1);  // Vox Mono Sense, on

    EXPECT_EQ(plain.get_int(FM_EMPHASIS), 2u);
    EXPECT_EQ(plain.get_int_min(FM_EMPHASIS), 2u);
    EXPECT_EQ(plain.get_int_max(FM_EMPHASIS), 4u);
    EXPECT_EQ(plain.get_int_default(0x1200), 5u);
    // The bool and float getters do not convert an int: FM_EMPHASIS holds 2 but reads as 0 through
    // both. get_int does accept a bool, as shown above.
    EXPECT_EQ(plain.get_bool(FM_EMPHASIS), 0);
    EXPECT_EQ(plain.get_float(FM_EMPHASIS), 0.0f);

    EXPECT_FLOAT_EQ(plain.get_float(HD_OUT_GAIN), -12.0f);
    EXPECT_EQ(plain.get_raw(HD_OUT_GAIN), 1360u);
    // The raw range of a table-based float need not start at 0: this one uses steps 8 to 249 of
    // the frequency table.
    EXPECT_EQ(plain.get_raw_min(PEQ_1_FREQ), 8u);
    EXPECT_EQ(plain.get_raw_max(PEQ_1_FREQ), 249u);
    EXPECT_FLOAT_EQ(plain.get_float_min(HD_OUT_GAIN), -80.0f);
    EXPECT_FLOAT_EQ(plain.get_float_max(HD_OUT_GAIN), 0.0f);
    EXPECT_FLOAT_EQ(plain.get_float_default(HD_OUT_GAIN), -12.0f);
    EXPECT_EQ(plain.get_int(HD_OUT_GAIN), 0u);
    // 0 is a valid step here, the one for -80 dB, yet the next line returns 0 for an int parameter
    // too. The result alone does not tell the two apart.
    EXPECT_EQ(plain.float_to_raw(HD_OUT_GAIN, -80.0f), 0u);
    EXPECT_EQ(plain.float_to_raw(FM_EMPHASIS, 3.0f), 0u);

    // A float given to an int parameter leaves it alone rather than zeroing it.
    watched.set_float(FM_KLVO_STYLE, 2.0f, NOTIFY_DEVICE);
    EXPECT_EQ(watched.get_int(FM_KLVO_STYLE), 1u);
    EXPECT_TRUE(log.notices.empty());

    EXPECT_EQ(plain.get_raw(NO_SUCH_ID), 0u);
    EXPECT_EQ(plain.get_raw_min(NO_SUCH_ID), 0u);
    // An unknown id gives a raw range of 0 to 255 and not an empty one, so the range is no test
    // for whether an id exists.
    EXPECT_EQ(plain.get_raw_max(NO_SUCH_ID), 255u);
    EXPECT_EQ(plain.find_map(NO_SUCH_ID), nullptr);
    // The typed finders return null for an id of another type as well as having nothing to offer
    // for it.
    EXPECT_EQ(plain.find_int(HD_OUT_GAIN), nullptr);
    EXPECT_NE(plain.find_float(HD_OUT_GAIN), nullptr);
    // Setters ignore an unknown id: no error comes back and no notice is sent.
    watched.set_raw(NO_SUCH_ID, 3, NOTIFY_DEVICE);
    watched.set_int(NO_SUCH_ID, 3, NOTIFY_DEVICE);
    watched.set_bool(NO_SUCH_ID, 1, NOTIFY_DEVICE);
    EXPECT_TRUE(log.notices.empty());
}

TEST_F(SettingsTest, SettingsCopyFlags) {
    // The source differs from the defaults in Follow I/O, ordinary and Secret parameters of each type.
    SETTINGS source;
    source.init();
    source.set_float(INP_ANALOG_GAIN, 6.0f, NOTIFY_NONE);
    source.set_int(FM_EMPHASIS, 4, NOTIFY_NONE);
    source.set_bool(HD_PHASE, 1, NOTIFY_NONE);
    source.set_float(PEQ_1_FREQ, 800.0f, NOTIFY_NONE);
    source.set_int(FM_KLVO_STYLE, 2, NOTIFY_NONE);
    source.set_bool(AGC_IN, 1, NOTIFY_NONE);
    source.set_float(CRIP_OUTPUT, -1.0f, NOTIFY_NONE);
    const std::vector<uint16_t> follow = {INP_ANALOG_GAIN, FM_EMPHASIS, HD_PHASE};
    const std::vector<uint16_t> others = {PEQ_1_FREQ, FM_KLVO_STYLE, AGC_IN, CRIP_OUTPUT};

    struct Case {
        uint32_t flags;
        int result;
        bool copies_follow;
        bool copies_others;
    };
    // The bit with value 1 makes the call fail with -1 and copy nothing, even when 2 is set beside
    // it. 2 holds back the Follow I/O group, and 4 has no effect in these cases.
    const Case cases[] = {
        {0, 0, true, true},    {1, -1, false, false}, {2, 0, false, true},
        {3, -1, false, false}, {4, 0, true, true},
    };
    for (const Case& c : cases) {
        tcNoticeLog l;
        SETTINGS dest(tcNoticeLog::callback, &l, 0);
        dest.init();
        EXPECT_EQ(settings_copy(&dest, &source, c.flags), c.result) << c.flags;
        // One notice is due for each parameter whose value changes: 3 + 4 = 7 for a full copy, 4
        // with flag 2, and none on failure.
        size_t expected_notices = 0;
        for (uint16_t id : follow) {
            // Where nothing is copied, dest must still hold its default, which the untouched plain
            // supplies.
            EXPECT_EQ(dest.get_raw(id), c.copies_follow ? source.get_raw(id) : plain.get_raw(id))
                << "flags " << c.flags << " id " << std::hex << id;
            expected_notices += c.copies_follow;
        }
        for (uint16_t id : others) {
            EXPECT_EQ(dest.get_raw(id), c.copies_others ? source.get_raw(id) : plain.get_raw(id))
                << "flags " << c.flags << " id " << std::hex << id;
            expected_notices += c.copies_others;
        }
        ASSERT_EQ(l.notices.size(), expected_notices) << c.flags;
        for (const tsNotice& n : l.notices) {
            // settings_copy takes no notice kind; its changes are reported as NOTIFY_BOTH.
            EXPECT_EQ(n.kind, NOTIFY_BOTH);
            EXPECT_TRUE(n.under_lock);
        }
        if (c.copies_follow && c.copies_others) {
            // After a full copy the checksums cover all 457 parameters, including those in neither
            // list.
            const tsChecksums a = checksums(dest), b = checksums(source);
            EXPECT_EQ(a.other, b.other);
            EXPECT_EQ(a.follow, b.follow);
            EXPECT_EQ(a.secret, b.secret);
        }
    }
    EXPECT_EQ(settings_copy(nullptr, &source, 0), -1);
    EXPECT_EQ(settings_copy(&watched, nullptr, 0), -1);
    EXPECT_TRUE(log.notices.empty());
}

TEST_F(SettingsTest, AssignCopiesEverythingWithoutNotices) {
    SETTINGS source;
    source.init();
    source.set_float(INP_ANALOG_GAIN, -3.0f, NOTIFY_NONE);
    source.set_int(0x1207, 9, NOTIFY_NONE);
    source.set_bool(HD_PHASE, 1, NOTIFY_NONE);
    source.set_float(0x1910, 0.7f, NOTIFY_NONE);
    // Unlike settings_copy, assign takes no flags and sends no notices, even though watched has a
    // callback.
    watched.assign(source);
    EXPECT_TRUE(log.notices.empty());
    for (uint16_t id = param_first_id(); id != PARAM_END_ID; id = param_next_id(id))
        EXPECT_EQ(watched.get_raw(id), source.get_raw(id)) << std::hex << id;
    // Assigning an object to itself must leave its values as they were.
    watched.assign(watched);
    EXPECT_EQ(watched.get_int(0x1207), 9u);
}

TEST_F(SettingsTest, ResetTweakersAlwaysNotifiesEachTweeker) {
    // Unlike the setters, this reports every tweeker even when its value does not change, so a
    // listener gets all ten.
    watched.reset_tweakers(NOTIFY_DEVICE);  // all ten already at 5
    ASSERT_EQ(log.notices.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        // The notices must come in id order, 0x1200 to 0x1209.
        EXPECT_EQ(log.notices[i].id, 0x1200 + i);
        EXPECT_EQ(log.notices[i].slot, 6);
        EXPECT_EQ(log.notices[i].kind, NOTIFY_DEVICE);
        EXPECT_TRUE(log.notices[i].under_lock);
    }
    watched.set_int(TWEEKER_D, 9, NOTIFY_NONE);
    // Drops the first ten notices, so the count below belongs to the second reset alone.
    log.notices.clear();
    watched.reset_tweakers(NOTIFY_GUI);
    EXPECT_EQ(watched.get_int(TWEEKER_D), 5u);
    EXPECT_EQ(log.notices.size(), 10u);

    plain.reset_tweakers(NOTIFY_DEVICE);  // no callback installed: nothing to call
}

TEST_F(SettingsTest, ResetAllFollowsTheCopyFilterWithoutNotices) {
    const tsChecksums defaults = checksums(watched);
    watched.set_float(INP_ANALOG_GAIN, 6.0f, NOTIFY_NONE);
    watched.set_int(FM_KLVO_STYLE, 2, NOTIFY_NONE);
    watched.set_float(CRIP_OUTPUT, 0.0f, NOTIFY_NONE);
    // Read back after the set, so the comparison below uses the step that 6 dB was really stored
    // as.
    const uint32_t follow_raw = watched.get_raw(INP_ANALOG_GAIN);
    log.notices.clear();

    // Flag 2 spares the Follow I/O group, so the input gain stays at 6 dB while the ordinary and
    // the Secret parameter return to 1 and 3.0.
    watched.reset_all(2);
    EXPECT_EQ(watched.get_raw(INP_ANALOG_GAIN), follow_raw);
    EXPECT_EQ(watched.get_int(FM_KLVO_STYLE), 1u);
    EXPECT_FLOAT_EQ(watched.get_float(CRIP_OUTPUT), 3.0f);
    EXPECT_TRUE(log.notices.empty());

    // Without flags the gain is reset as well, so all three checksums must return to their
    // starting values.
    watched.reset_all(0);
    const tsChecksums after = checksums(watched);
    EXPECT_EQ(after.follow, defaults.follow);
    EXPECT_EQ(after.other, defaults.other);
    EXPECT_EQ(after.secret, defaults.secret);
    EXPECT_TRUE(log.notices.empty());
}
