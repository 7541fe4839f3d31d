/*
 * Exercises the device-wide settings in GLOBALS: defaults, texts, typed accessors and change
 * notices. The fixture gives each test a new object whose callback appends to a shared list, and
 * the tests read that list to see which writes counted as changes. A setter looks up the id,
 * limits the value to what the setting accepts and sends a notice only if the stored value
 * changed. Wrong types and unknown ids leave everything as it was.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/tc_mutex.h"
#include "core/model/globals.h"
#include "core/model/param_dict.h"

namespace {

struct tsGlobalNotice {
    uint16_t id;
    int kind;
    bool under_lock;
};

std::vector<tsGlobalNotice> g_notices;

void record_notice(uint16_t id, int kind) {
    // Lock ownership is sampled inside the callback because it cannot be observed afterwards: the
    // setter has returned by the time a test looks at the notice.
    g_notices.push_back({id, kind, g_globals_lock.owner() == tcRecursiveLock::current_thread_number()});
}

std::string text(const tcString& s) { return std::string(s.text(), s.length()); }

class GlobalsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The list outlives each fixture, so it is emptied first. init() comes after the clear,
        // which lets StartsAtDefaultsWithoutNotices catch a notice sent by init() itself.
        g_notices.clear();
        globals.init();
    }
    GLOBALS globals{record_notice};
};

constexpr uint16_t FOLLOW = 0x2000;
constexpr uint16_t DELAY = 0x2001;
constexpr uint16_t TONE_FREQ = 0x2004;
constexpr uint16_t NO_SUCH_ID = 0x2007;

}  // namespace

TEST_F(GlobalsTest, StartsAtDefaultsWithoutNotices) {
    EXPECT_TRUE(g_notices.empty());
    EXPECT_EQ(globals.get_int(0x2003), 50u);
    EXPECT_EQ(globals.get_int(TONE_FREQ), 7u);
    EXPECT_EQ(text(globals.current_text(TONE_FREQ)), " 1.0 kHz");
    EXPECT_EQ(globals.get_int(0x2005), 25u);
    for (uint16_t id = globals_first_id(); id != PARAM_END_ID; id = globals_next_id(id)) {
        if (globals_id_type(id) == PARAM_TYPE_BOOL) {
            EXPECT_EQ(globals.get_bool(id), 0) << std::hex << id;
        }
    }
    EXPECT_EQ(text(globals.current_text(DELAY)), "OFF     ");
    EXPECT_EQ(text(globals.name_text(DELAY)), "DELAY   ");
    EXPECT_EQ(text(globals.name_text(NO_SUCH_ID)), "???");
}

TEST_F(GlobalsTest, ValueTexts) {
    struct Case {
        uint16_t id;
        uint32_t raw;
        const char* text;
    };
    // DELAY counts tenths of a millisecond: 125 is 12.5 mS and 99999 is 9999.9 mS. From 100000 the
    // text changes to seconds, and larger raw values still show "10.0000S"; 0 has its own text.
    const Case cases[] = {
        {DELAY, 0, "OFF     "},
        {DELAY, 1, "   0.1mS"},
        {DELAY, 125, "  12.5mS"},
        {DELAY, 10000, "1000.0mS"},
        {DELAY, 99999, "9999.9mS"},
        {DELAY, 100000, "10.0000S"},
        {DELAY, 0xFFFFFFFFu, "10.0000S"},
        {TONE_FREQ, 0, "  50  Hz"},
        {TONE_FREQ, 12, "7.8k dev"},
        {TONE_FREQ, 20, "80.0 kHz"},
        {TONE_FREQ, 21, "????????"},  // past the 21 labels
        {TONE_FREQ, 0xFFFFFFFFu, "????????"},
        {0x2008, 0, "00000000"},
        {0x2009, 0xAB, "000000AB"},
        {0x4000, 0xDEADBEEF, "DEADBEEF"},
        {0x3000, 2, "AES"},
        {0x3001, 0, "AES"},
        {0x3001, 1, "Tallrove-IP"},
        {FOLLOW, 0, "Out"},
        {FOLLOW, 1, "In"},
        {0x2003, 50, "50"},
        {NO_SUCH_ID, 1, "????????"},
        {0x1001, 0, "????????"},  // a parameter is no device-wide setting
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(globals.value_text(c.id, c.raw)), c.text) << std::hex << c.id << " raw " << c.raw;
}

TEST_F(GlobalsTest, SettersNotifyOnlyRealChangesUnderTheLock) {
    globals.set_int(DELAY, 125, NOTIFY_DEVICE);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].id, DELAY);
    EXPECT_EQ(g_notices[0].kind, NOTIFY_DEVICE);
    EXPECT_TRUE(g_notices[0].under_lock);
    EXPECT_EQ(text(globals.current_text(DELAY)), "  12.5mS");
    // Writing the stored value again is no change, whichever setter or notice kind is used, so the
    // count stays at 1.
    globals.set_int(DELAY, 125, NOTIFY_DEVICE);
    globals.set_raw(DELAY, 125, NOTIFY_GUI);
    EXPECT_EQ(g_notices.size(), 1u);

    globals.set_int(0x200C, 9, NOTIFY_GUI);  // Analysis, 0 to 5
    EXPECT_EQ(globals.get_int(0x200C), 5u);
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[1].kind, NOTIFY_GUI);

    // Unlike the setting above, this index is not pulled back to its last label: 25 is past entry
    // 20, so the text becomes the unknown marker.
    globals.set_int(TONE_FREQ, 25, NOTIFY_GUI);
    EXPECT_EQ(text(globals.current_text(TONE_FREQ)), "????????");

    // Room for five characters and the NUL, so "  12.5mS" is cut to "  12." and still terminated.
    char buf[6];
    globals.text_to_buf(DELAY, buf, sizeof buf);
    EXPECT_STREQ(buf, "  12.");
    globals.name_to_buf(DELAY, buf, sizeof buf);
    EXPECT_STREQ(buf, "DELAY");
}

TEST_F(GlobalsTest, BoolsAndIntsKeepTheirOwnAccessors) {
    globals.set_bool(FOLLOW, 1, NOTIFY_DEVICE);
    EXPECT_EQ(globals.get_bool(FOLLOW), 1);
    // The typed getter answers 0 for a setting of another type, although the bool holds 1; get_raw
    // reads either type.
    EXPECT_EQ(globals.get_int(FOLLOW), 0u);
    EXPECT_EQ(globals.get_raw(FOLLOW), 1u);
    EXPECT_EQ(globals.get_raw_max(FOLLOW), 1u);
    EXPECT_EQ(g_notices.size(), 1u);

    globals.set_int(FOLLOW, 0, NOTIFY_DEVICE);  // not touched
    EXPECT_EQ(globals.get_bool(FOLLOW), 1);
    globals.set_bool(0x2003, 0, NOTIFY_DEVICE);  // an int: not touched
    EXPECT_EQ(globals.get_int(0x2003), 50u);
    EXPECT_EQ(globals.get_bool(0x2003), 0);
    EXPECT_EQ(g_notices.size(), 1u);

    // A bool keeps only whether the raw value was non-zero, so 7 is stored as 1.
    globals.set_raw(0x3002, 7, NOTIFY_GUI);
    EXPECT_EQ(globals.get_bool(0x3002), 1);
    EXPECT_EQ(globals.get_int_max(0x200D), 1u);
    EXPECT_EQ(globals.get_int_max(0x2002), 0xFFFFFFFFu);
    EXPECT_EQ(globals.get_int_default(0x2003), 50u);
    EXPECT_EQ(globals.get_bool_default(FOLLOW), 0);

    globals.set_float(0x2003, 1.0f, NOTIFY_DEVICE);  // no float setting exists: nothing changes
    EXPECT_EQ(globals.get_int(0x2003), 50u);
    EXPECT_EQ(globals.get_float(0x2003), 0.0f);
    EXPECT_EQ(globals.float_to_raw(0x2003, 1.0f), 0u);
    EXPECT_EQ(globals.find_float(0x2003), nullptr);
}

TEST_F(GlobalsTest, UnknownIdsReadZeroAndChangeNothing) {
    for (uint16_t id : {NO_SUCH_ID, uint16_t(0x1001), uint16_t(0x5000), PARAM_END_ID}) {
        globals.set_int(id, 3, NOTIFY_DEVICE);
        globals.set_raw(id, 3, NOTIFY_DEVICE);
        globals.set_bool(id, 1, NOTIFY_DEVICE);
        EXPECT_EQ(globals.get_raw(id), 0u);
        EXPECT_EQ(globals.get_raw_min(id), 0u);
        // The maximum of an unknown id is 255, not 0, so a non-zero maximum does not prove that a
        // setting exists.
        EXPECT_EQ(globals.get_raw_max(id), 255u);
        EXPECT_EQ(globals.get_int(id), 0u);
        EXPECT_EQ(globals.find_map(id), nullptr);
        EXPECT_EQ(text(globals.current_text(id)), "????????");
    }
    EXPECT_TRUE(g_notices.empty());
}
