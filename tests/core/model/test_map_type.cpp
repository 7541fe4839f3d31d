#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/model/display_tables.h"
#include "core/model/map_type.h"

namespace {

// Records every change notice.
struct Recorder {
    std::vector<uint16_t> ids;
    static void callback(void* user, uint16_t id) { static_cast<Recorder*>(user)->ids.push_back(id); }
    void attach(MAP_TYPE& value) { value.set_change_callback(&Recorder::callback, this); }
};

std::string text(const tcString& s) { return std::string(s.text()); }

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

const DISPLAY_ENTRY kSmallTable[4] = {{1.0f, "one"}, {2.0f, "two"}, {3.0f, "three"}, {5.0f, "five"}};

}  // namespace

TEST(MapInt, SetClampsAndNotifiesOnlyOnChange) {
    MAP_INT value(0x1234, 1, 0, 2, "Int");
    Recorder rec;
    rec.attach(value);
    EXPECT_EQ(value.type(), 2);
    EXPECT_TRUE(value.set(5));
    EXPECT_EQ(value.get(), 2u);
    EXPECT_FALSE(value.set(2));
    EXPECT_TRUE(value.set(0));
    EXPECT_EQ(value.get(), 0u);
    EXPECT_EQ(rec.ids, (std::vector<uint16_t>{0x1234, 0x1234}));
    EXPECT_TRUE(value.reset());
    EXPECT_EQ(value.get(), 1u);
    EXPECT_FALSE(value.reset());
    EXPECT_EQ(rec.ids.size(), 3u);
    EXPECT_EQ(value.get_min(), 0u);
    EXPECT_EQ(value.get_max(), 2u);
}

TEST(MapInt, ClampingIsUnsigned) {
    // A raw value of 0xFFFFFFFF is large, not -1: it clamps to the maximum.
    MAP_INT value(1, 15, 10, 20, "Int");
    value.set(0xFFFFFFFFu);
    EXPECT_EQ(value.get(), 20u);
    value.set(3);
    EXPECT_EQ(value.get(), 10u);
    EXPECT_EQ(MAP_INT(1, 99, 10, 20, "above").get_default(), 20u);
    EXPECT_EQ(MAP_INT(1, 2, 10, 20, "below").get(), 10u);
    EXPECT_EQ(MAP_INT(1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, "full").get(), 0xFFFFFFFFu);
}

TEST(MapInt, TextsFromLabelsTableOrFormat) {
    const char* const labels[] = {"zero", "one", "two"};
    MAP_INT listed(1, 0, 0, 2, labels, 3, "Listed");
    EXPECT_EQ(text(listed.value_text(1)), "one");
    EXPECT_EQ(text(listed.value_text(9)), "two");  // clamped first
    EXPECT_EQ(text(listed.current_text()), "zero");

    MAP_INT plain(1, 42, 0, 0xFFFFFFFFu, "Plain");
    EXPECT_EQ(text(plain.current_text()), "42");
    EXPECT_EQ(text(plain.value_text(500)), "500");
    plain.set_format("%08X");
    EXPECT_EQ(text(plain.value_text(0xBEEF)), "0000BEEF");
    EXPECT_EQ(plain.set_format(nullptr), nullptr);
    EXPECT_EQ(plain.format(), nullptr);
    EXPECT_EQ(text(plain.current_text()), "42");
}

TEST(MapInt, IndexPastItsLabelsShowsUnknownText) {
    // The device-wide test-tone index accepts any 32-bit value against 21 entries.
    MAP_INT tone(0x2004, 7, 0, 0xFFFFFFFFu, TEST_TONE_TABLE, TEST_TONE_TABLE_SIZE, "FM FREQ ");
    EXPECT_EQ(text(tone.current_text()), " 1.0 kHz");
    EXPECT_EQ(text(tone.value_text(20)), "80.0 kHz");
    EXPECT_EQ(text(tone.value_text(21)), "????????");
    EXPECT_TRUE(tone.set(0xFFFFFFFFu));
    EXPECT_EQ(text(tone.current_text()), "????????");

    // A label list shorter than its range.
    const char* const labels[] = {"a", "b"};
    MAP_INT short_list(1, 0, 0, 5, labels, 2, "Short");
    EXPECT_EQ(text(short_list.value_text(1)), "b");
    EXPECT_EQ(text(short_list.value_text(2)), "????????");
}

TEST(MapBool, StoresOneBitAndShowsItsLabels) {
    MAP_BOOL value(0x1005, 0, "Bool");
    Recorder rec;
    rec.attach(value);
    EXPECT_EQ(value.type(), 3);
    EXPECT_TRUE(value.set(7));
    EXPECT_EQ(value.get(), 1u);
    EXPECT_FALSE(value.set_bool(200));
    EXPECT_EQ(text(value.value_text(7)), "In");
    EXPECT_EQ(text(value.value_text(0)), "Out");
    EXPECT_EQ(value.get_min(), 0u);
    EXPECT_EQ(value.get_max(), 1u);
    EXPECT_TRUE(value.reset());
    EXPECT_FALSE(value.reset());
    EXPECT_EQ(rec.ids.size(), 2u);

    MAP_BOOL on_off(0x150E, 1, BOOL_LABELS_OFF_ON, "On");
    EXPECT_EQ(on_off.get(), 1u);
    EXPECT_EQ(text(on_off.current_text()), "On");
    EXPECT_EQ(text(on_off.value_text(0)), "Off");
}

TEST(MapFloat, NearestTableEntryTiesStayLow) {
    MAP_FLOAT value(1, 1.0f, 0.0f, 10.0f, kSmallTable, 4, "Table");
    EXPECT_EQ(value.type(), 1);
    EXPECT_EQ(value.search_depth(), 2);
    EXPECT_EQ(value.get_min(), 0u);
    EXPECT_EQ(value.get_max(), 3u);
    struct Case {
        float x;
        uint32_t step;
    };
    const Case cases[] = {{1.5f, 0}, {1.6f, 1}, {0.5f, 0}, {2.5f, 1},  {2.51f, 2},
                          {4.0f, 2}, {4.1f, 3}, {9.0f, 3}, {-kInf, 0}, {kInf, 3}};
    for (const Case& c : cases) EXPECT_EQ(value.value_to_step(c.x), c.step) << c.x;
}

TEST(MapFloat, Bs412TieRule) {
    // Distances 0.5 against 1.0 go up; 0.75 against 0.75 stay on the lower entry.
    MAP_FLOAT value(0x1611, 9.5f, -2.0f, 9.5f, BS412_TABLE, BS412_TABLE_SIZE, "FM BS412 Level");
    EXPECT_EQ(value.search_depth(), 4);
    EXPECT_EQ(value.value_to_step(9.0f), 15u);
    EXPECT_EQ(value.value_to_step(8.75f), 14u);
    EXPECT_EQ(value.value_to_step(-5.0f), 0u);
    EXPECT_EQ(text(value.current_text()), "OFF");
}

TEST(MapFloat, GridStepsAndValues) {
    // -22.5 .. 22.5 in 45 intervals: 0 lies half-way between steps 22 and 23 and goes up.
    MAP_FLOAT phase(0x160C, 0.0f, -22.5f, 22.5f, nullptr, 45, "Phase");
    EXPECT_EQ(phase.get(), 23u);
    EXPECT_EQ(phase.get_value(), 0.5f);
    EXPECT_EQ(text(phase.current_text()), "+0.5");  // no format: "%+4.1f"

    MAP_FLOAT backoff(0x1402, -3.0f, -6.0f, 0.0f, nullptr, 60, "Backoff");
    EXPECT_EQ(backoff.get(), 30u);
    EXPECT_EQ(backoff.step_to_value(30), -3.0f);
    EXPECT_EQ(backoff.get_min(), 0u);
    EXPECT_EQ(backoff.get_max(), 60u);
    EXPECT_EQ(backoff.step_to_value(1000), 0.0f);  // clamped to the last step
}

// The quotient is rounded to a 32-bit float before half a step is added in double precision.
// Expected steps from a python computation of both orders of rounding: a value whose exact
// quotient lies just below a half-way point can round onto it (and then up), while a quotient
// that is already a float just below the half stays low (a float addition would round it up).
TEST(MapFloat, GridRoundingAtHalfSteps) {
    struct Case {
        float min, max;
        uint32_t n;
        float x;
        uint32_t step;
    };
    const Case cases[] = {
        {-6.0f, 0.0f, 60, -4.15f, 19},    // quotient 18.499999046..., as float 18.5
        {-3.0f, 3.0f, 60, -1.95f, 11},    // 10.499999523... -> 10.5
        {0.0f, 0.999f, 999, 0.0015f, 2},  // 1.4999999937... -> 1.5
        {-80.0f, 0.0f, 1600, -63.825f, 324},
        {0.0f, 20.0f, 200, 0.049999997f, 0},  // 0.49999997 is a float: + 0.5 stays below 1
        {0.0f, 100.0f, 100, 0.49999997f, 0},
        {0.0f, 100.0f, 100, 0.5f, 1},
    };
    for (const Case& c : cases) {
        MAP_FLOAT value(1, c.min, c.min, c.max, nullptr, c.n, "Grid");
        EXPECT_EQ(value.value_to_step(c.x), c.step) << c.x;
    }
}

TEST(MapFloat, DefaultOutsideRangeStartsAtNearerEnd) {
    MAP_FLOAT high(1, 50.0f, -6.0f, 6.0f, nullptr, 12, "High");
    EXPECT_EQ(high.get_default(), 6.0f);
    EXPECT_EQ(high.get(), 12u);
    MAP_FLOAT low(1, -50.0f, 20.0f, 20000.0f, FREQUENCY_TABLE, FREQUENCY_TABLE_SIZE, "Low");
    EXPECT_EQ(low.get_default(), 20.0f);
    EXPECT_EQ(low.get(), 8u);
    EXPECT_EQ(low.get_min(), 8u);
}

TEST(MapFloat, SettersNotifyOnlyOnChange) {
    MAP_FLOAT value(0x55, 0.0f, -6.0f, 6.0f, nullptr, 12, "Value");
    Recorder rec;
    rec.attach(value);
    EXPECT_FALSE(value.set_value(0.2f));  // less than half a step
    EXPECT_TRUE(value.set_value(2.0f));
    EXPECT_EQ(value.get(), 8u);
    EXPECT_FALSE(value.set(8));
    EXPECT_TRUE(value.set(999));
    EXPECT_EQ(value.get(), 12u);
    EXPECT_TRUE(value.reset());
    EXPECT_EQ(value.get(), 6u);
    EXPECT_FALSE(value.reset());
    EXPECT_EQ(rec.ids, (std::vector<uint16_t>{0x55, 0x55, 0x55}));
}

TEST(MapFloat, NaNChangesNothing) {
    MAP_FLOAT grid(1, 1.0f, -6.0f, 6.0f, nullptr, 12, "Grid");
    MAP_FLOAT table(2, 50.0f, 20.0f, 20000.0f, FREQUENCY_TABLE, FREQUENCY_TABLE_SIZE, "Table");
    for (MAP_FLOAT* value : {&grid, &table}) {
        Recorder rec;
        rec.attach(*value);
        uint32_t before = value->get();
        EXPECT_FALSE(value->set_value(kNaN));
        EXPECT_FALSE(value->set_value(-kNaN));
        EXPECT_EQ(value->get(), before);
        // Owners that turn a value into a raw step first get the current step back.
        EXPECT_EQ(value->value_to_step(kNaN), before);
        EXPECT_FALSE(value->set(value->value_to_step(kNaN)));
        EXPECT_TRUE(rec.ids.empty());
    }
    // A NaN default starts at the minimum.
    MAP_FLOAT nan_default(3, kNaN, -6.0f, 6.0f, nullptr, 12, "NaN");
    EXPECT_EQ(nan_default.get(), 0u);
    EXPECT_EQ(nan_default.get_default(), -6.0f);
    EXPECT_FALSE(nan_default.reset());
}

TEST(MapFloat, DegenerateGridsNeverDivideByZero) {
    // No intervals: one step, the minimum.
    MAP_FLOAT none(1, 3.0f, 0.0f, 10.0f, nullptr, 0, "None");
    EXPECT_EQ(none.get_min(), 0u);
    EXPECT_EQ(none.get_max(), 0u);
    EXPECT_FALSE(none.set_value(7.0f));
    EXPECT_EQ(none.get_value(), 0.0f);
    EXPECT_EQ(text(none.current_text()), "+0.0");

    // An empty range with intervals: every step reads the one value.
    MAP_FLOAT empty(2, 4.0f, 4.0f, 4.0f, nullptr, 10, "Empty");
    EXPECT_EQ(empty.get(), 0u);
    EXPECT_EQ(empty.value_to_step(100.0f), 0u);
    EXPECT_EQ(empty.step_to_value(5), 4.0f);

    // An inverted range behaves the same way.
    MAP_FLOAT inverted(3, 0.0f, 5.0f, -5.0f, nullptr, 10, "Inverted");
    EXPECT_EQ(inverted.value_to_step(1.0f), 0u);
    EXPECT_TRUE(std::isfinite(inverted.step_to_value(3)));

    // A table of no entries steps like a grid without intervals.
    MAP_FLOAT no_table(4, 1.0f, 0.0f, 2.0f, kSmallTable, 0, "NoTable");
    EXPECT_EQ(no_table.table(), nullptr);
    EXPECT_EQ(no_table.get_max(), 0u);
    EXPECT_EQ(no_table.get_value(), 0.0f);

    EXPECT_EQ(grid_intervals(0.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(grid_intervals(1.0f, 0.0f, 1.0f), 0u);
    EXPECT_EQ(grid_intervals(0.0f, 1.0f, 0.0f), 0u);
    EXPECT_EQ(grid_intervals(0.0f, 1.0f, kNaN), 0u);
    EXPECT_EQ(grid_intervals(-kInf, 1.0f, 1.0f), 0u);
}

TEST(MapFloat, FormatsAndTheirRemoval) {
    MAP_FLOAT value(1, -12.0f, -80.0f, 0.0f, nullptr, 1600, "Gain");
    const char* kept = value.set_format("% +6.2fdB");
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept, "% +6.2fdB");
    EXPECT_EQ(value.get(), 1360u);
    EXPECT_EQ(text(value.current_text()), "-12.00dB");
    EXPECT_EQ(text(value.value_text(1600)), " +0.00dB");
    value.set_format(nullptr);
    EXPECT_EQ(text(value.current_text()), "-12.0");
}

TEST(MapFloat, TableStepsAndTexts) {
    MAP_FLOAT value(1, 4.0f, 1.0f, 20.0f, RATIO_TABLE, RATIO_TABLE_SIZE, "Ratio");
    EXPECT_EQ(value.search_depth(), 8);
    EXPECT_EQ(value.get_min(), 0u);
    EXPECT_EQ(value.get_max(), 151u);
    EXPECT_EQ(value.get(), 70u);
    EXPECT_EQ(text(value.current_text()), "4.00 : 1");
    EXPECT_EQ(text(value.value_text(200)), "20.0 : 1");  // clamped: the filler is never shown
    EXPECT_EQ(value.step_to_value(0), 1.0f);
    EXPECT_EQ(value.step_to_value(9999), 20.0f);
    EXPECT_TRUE(value.set_value(100.0f));
    EXPECT_EQ(value.get(), 151u);
}
