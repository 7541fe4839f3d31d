/*
 * Checks the tables, grids and label lists that turn a parameter's raw value into its text. The
 * DisplayTables tests compare table entries with print rules and with literal rows. The
 * ParamDisplay tests start from the dictionary: a row is looked up, its value object is built, and
 * steps and texts are read from that object. The raw value is an entry index for a table, a count
 * of intervals from the minimum for a grid, and the value itself for an int or bool.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/model/display_tables.h"
#include "core/model/map_type.h"
#include "core/model/param_dict.h"

namespace {

struct Table {
    const char* name;
    const DISPLAY_ENTRY* entries;
    uint32_t size;
    uint32_t expected_size;
    uint32_t real;  // entries before the filler
};

// The threshold table has 141 real entries because -80 dB to 0 dB takes indices 0 to 140, and the
// ratio table has 152 because 20:1 sits at index 151; the rest of each is filler.
const Table kTables[] = {
    {"dB", DB_TABLE, DB_TABLE_SIZE, 256, 256},
    {"threshold", THRESHOLD_TABLE, THRESHOLD_TABLE_SIZE, 256, 141},
    {"time", TIME_TABLE, TIME_TABLE_SIZE, 256, 256},
    {"bandwidth", BANDWIDTH_TABLE, BANDWIDTH_TABLE_SIZE, 128, 128},
    {"ratio", RATIO_TABLE, RATIO_TABLE_SIZE, 256, 152},
    {"frequency", FREQUENCY_TABLE, FREQUENCY_TABLE_SIZE, 256, 256},
    {"BS412", BS412_TABLE, BS412_TABLE_SIZE, 16, 16},
    {"test tone", TEST_TONE_TABLE, TEST_TONE_TABLE_SIZE, 21, 21},
};

std::string text(const tcString& s) { return std::string(s.text()); }

std::string printed(const char* format, double v) {
    char buf[64];
    snprintf(buf, sizeof buf, format, v);
    return buf;
}

std::string db_label(float v, const char* unit) {
    const char* sign = v < 0 ? "-" : (v > 0 ? "+" : " ");
    return sign + printed("%4.1f", std::fabs(double(v))) + " " + unit;
}

std::unique_ptr<MAP_TYPE> make(uint16_t id) {
    const PARAM_DESC* row = param_row(id);
    return std::unique_ptr<MAP_TYPE>(row ? param_make_value(*row) : nullptr);
}

// Checks the type tag before the cast, which would itself accept any MAP_TYPE; null or another
// type gives null. The pointer is borrowed and lives only as long as the unique_ptr's object.
MAP_FLOAT* as_float(const std::unique_ptr<MAP_TYPE>& value) {
    return value && value->type() == 1 ? static_cast<MAP_FLOAT*>(value.get()) : nullptr;
}

}  // namespace

TEST(DisplayTables, SizesAscendingAndFillers) {
    for (const Table& t : kTables) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.size, t.expected_size);
        // Strictly less, so equal neighbours fail too: a duplicate would give one value two steps.
        // The filler is left out because its values repeat.
        for (uint32_t i = 1; i < t.real; ++i) EXPECT_LT(t.entries[i - 1].value, t.entries[i].value) << i;
        for (uint32_t i = 0; i < t.size; ++i) ASSERT_NE(t.entries[i].label, nullptr) << i;
        // Filler entries repeat 100.0 above every range that uses the table and are never shown.
        for (uint32_t i = t.real; i < t.size; ++i) {
            EXPECT_EQ(t.entries[i].value, 100.0f);
            EXPECT_STREQ(t.entries[i].label, "????????");
        }
    }
}

TEST(DisplayTables, LabelsFollowTheirPrintRule) {
    for (uint32_t i = 0; i < DB_TABLE_SIZE; ++i) {
        // 1 dB steps up to index 20, then 0.5 dB steps from -60: index 152 gives -60 + 0.5 * 132 =
        // 6. Halves are exact in a float, so the comparison needs no tolerance.
        float expected = i <= 20 ? -80.0f + i : -60.0f + 0.5f * (i - 20);
        EXPECT_EQ(DB_TABLE[i].value, expected) << i;
        EXPECT_EQ(DB_TABLE[i].label, db_label(DB_TABLE[i].value, "dB")) << i;
    }
    for (uint32_t i = 0; i < 141; ++i) {
        EXPECT_EQ(THRESHOLD_TABLE[i].value, DB_TABLE[i].value);
        EXPECT_EQ(THRESHOLD_TABLE[i].label, db_label(THRESHOLD_TABLE[i].value, "FS")) << i;
    }
    for (uint32_t i = 0; i < TIME_TABLE_SIZE; ++i) {
        double v = TIME_TABLE[i].value;
        // Exactly 1000 already counts as seconds and prints "1.000 S "; the trailing blank keeps
        // both forms eight characters wide.
        std::string expected = v < 1000 ? printed("%5.1f mS", v) : printed("%5.3f S ", v / 1000);
        EXPECT_EQ(TIME_TABLE[i].label, expected) << i;
    }
    for (uint32_t i = 0; i < BANDWIDTH_TABLE_SIZE; ++i)
        EXPECT_EQ(BANDWIDTH_TABLE[i].label, printed("%4.2f oct", BANDWIDTH_TABLE[i].value)) << i;
    for (uint32_t i = 0; i < 152; ++i) {
        double v = RATIO_TABLE[i].value;
        EXPECT_EQ(RATIO_TABLE[i].label, printed(v < 10 ? "%4.2f : 1" : "%4.1f : 1", v)) << i;
    }
    for (uint32_t i = 0; i < FREQUENCY_TABLE_SIZE; ++i) {
        double v = FREQUENCY_TABLE[i].value;
        // The precision drops as the value grows so that labels stay eight characters wide: 50
        // gives " 50.0 Hz", 800 gives " 800  Hz", 2800 gives "2.80 kHz" and 20000 gives "20.0
        // kHz".
        std::string expected = v < 100     ? printed("%5.1f Hz", v)
                               : v < 1000  ? printed("%4.0f  Hz", v)
                               : v < 10000 ? printed("%4.2f kHz", v / 1000)
                                           : printed("%4.1f kHz", v / 1000);
        // The processor shows these two as below, whatever the correctly rounded print says.
        if (i == 24) expected = " 31.3 Hz";
        // By the rule 74.3544 would print as 74.4, and 31.25, an exact binary tie, as 31.2 where
        // ties round to even. Both assignments must therefore come after the general rule and
        // overwrite it.
        if (i == 54) expected = " 74.3 Hz";
        EXPECT_EQ(FREQUENCY_TABLE[i].label, expected) << i;
    }
}

// These literals do not pass through printed() or db_label(), so a mistake shared by a table and
// those helpers still shows up here.
TEST(DisplayTables, SpotEntries) {
    struct Case {
        const DISPLAY_ENTRY* table;
        uint32_t index;
        float value;
        const char* label;
    };
    const Case cases[] = {
        {DB_TABLE, 0, -80.0f, "-80.0 dB"},
        {DB_TABLE, 20, -60.0f, "-60.0 dB"},
        {DB_TABLE, 139, -0.5f, "- 0.5 dB"},
        {DB_TABLE, 140, 0.0f, "  0.0 dB"},
        {DB_TABLE, 152, 6.0f, "+ 6.0 dB"},
        {DB_TABLE, 255, 57.5f, "+57.5 dB"},
        {THRESHOLD_TABLE, 15, -65.0f, "-65.0 FS"},
        {TIME_TABLE, 2, 0.2f, "  0.2 mS"},
        {TIME_TABLE, 50, 5.0f, "  5.0 mS"},
        {TIME_TABLE, 75, 10.0f, " 10.0 mS"},
        {TIME_TABLE, 140, 100.0f, "100.0 mS"},
        {TIME_TABLE, 205, 1000.0f, "1.000 S "},
        {TIME_TABLE, 225, 3000.0f, "3.000 S "},
        {TIME_TABLE, 255, 7000.0f, "7.000 S "},
        {BANDWIDTH_TABLE, 0, 0.10f, "0.10 oct"},
        {BANDWIDTH_TABLE, 51, 0.73f, "0.73 oct"},
        {BANDWIDTH_TABLE, 52, 0.76f, "0.76 oct"},
        {BANDWIDTH_TABLE, 53, 0.80f, "0.80 oct"},
        {BANDWIDTH_TABLE, 127, 4.50f, "4.50 oct"},
        {RATIO_TABLE, 0, 1.0f, "1.00 : 1"},
        {RATIO_TABLE, 70, 4.0f, "4.00 : 1"},
        {RATIO_TABLE, 116, 10.0f, "10.0 : 1"},
        {RATIO_TABLE, 151, 20.0f, "20.0 : 1"},
        {FREQUENCY_TABLE, 0, 16.0f, " 16.0 Hz"},
        {FREQUENCY_TABLE, 8, 20.0f, " 20.0 Hz"},
        {FREQUENCY_TABLE, 24, 31.25f, " 31.3 Hz"},
        {FREQUENCY_TABLE, 40, 50.0f, " 50.0 Hz"},
        {FREQUENCY_TABLE, 54, 74.3544f, " 74.3 Hz"},
        {FREQUENCY_TABLE, 137, 800.0f, " 800  Hz"},
        {FREQUENCY_TABLE, 145, 1000.0f, "1.00 kHz"},
        {FREQUENCY_TABLE, 181, 2800.0f, "2.80 kHz"},
        {FREQUENCY_TABLE, 249, 20000.0f, "20.0 kHz"},
        {BS412_TABLE, 0, -2.0f, "-2"},
        {BS412_TABLE, 3, -0.5f, "-0.5"},
        {BS412_TABLE, 4, 0.0f, " 0"},
        {BS412_TABLE, 5, 0.5f, "+0.5"},
        {BS412_TABLE, 14, 8.0f, "+8"},
        {BS412_TABLE, 15, 9.5f, "OFF"},
        {TEST_TONE_TABLE, 0, 50.0f, "  50  Hz"},
        {TEST_TONE_TABLE, 7, 1000.0f, " 1.0 kHz"},
        {TEST_TONE_TABLE, 12, 7800.0f, "7.8k dev"},
        {TEST_TONE_TABLE, 17, 31200.0f, "Bessel  "},
        {TEST_TONE_TABLE, 20, 80000.0f, "80.0 kHz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table[c.index].value, c.value) << c.label;
        EXPECT_STREQ(c.table[c.index].label, c.label);
    }
    EXPECT_NEAR(FREQUENCY_TABLE[255].value, 23972.9f, 0.05f);
}

TEST(DisplayTables, FrequencySeriesAndItsReplacements) {
    // Runs of the 1/24-octave series: first index, first k, count. Every other entry is one of
    // the round frequencies that replace a series point.
    struct Run {
        // k counts 24ths of an octave from 1 kHz and grows by one with each index of the run.
        // Index 145 lies in the run {138, -7, 43}, so its k is -7 + 7 = 0 and the entry is 1000
        // Hz.
        int index, k, count;
    };
    // Across most gaps k moves on by as many places as the index. At index 84 it is -60 and at 86
    // it is -59, so 180 Hz at 85 stands between two neighbouring points.
    const Run runs[] = {{1, -143, 7},   {9, -135, 31}, {42, -102, 5}, {48, -96, 6},
                        {55, -89, 2},   {58, -86, 13}, {72, -72, 13}, {86, -59, 16},
                        {104, -41, 32}, {138, -7, 43}, {183, 38, 66}, {250, 105, 6}};
    // Marks the indices already accounted for, to show that runs and replacements divide the table
    // without a gap: 240 entries from the runs and 16 from the list make 256.
    bool series[FREQUENCY_TABLE_SIZE] = {};
    for (const Run& r : runs) {
        for (int i = 0; i < r.count; ++i) {
            double expected = 1000.0 * std::pow(2.0, (r.k + i) / 24.0);
            // Dividing by the expected value makes the tolerance relative, so it is equally strict
            // at both ends of the table and still leaves room for float rounding.
            EXPECT_NEAR(FREQUENCY_TABLE[r.index + i].value / expected, 1.0, 5e-7) << r.index + i;
            series[r.index + i] = true;
        }
    }
    const struct {
        int index;
        float value;
    } replaced[] = {{0, 16.0f},    {8, 20.0f},     {40, 50.0f},    {41, 51.0986f},
                    {47, 60.0f},   {54, 74.3544f}, {57, 80.0f},    {71, 120.0f},
                    {85, 180.0f},  {102, 290.0f},  {103, 300.0f},  {136, 780.0f},
                    {137, 800.0f}, {181, 2800.0f}, {182, 2900.0f}, {249, 20000.0f}};
    for (const auto& r : replaced) {
        EXPECT_EQ(FREQUENCY_TABLE[r.index].value, r.value);
        EXPECT_FALSE(series[r.index]);
        series[r.index] = true;
    }
    for (uint32_t i = 0; i < FREQUENCY_TABLE_SIZE; ++i) EXPECT_TRUE(series[i]) << i;
}

TEST(DisplayTables, GridFormats) {
    EXPECT_EQ(GRID_DEGREES.step, 1.0f);
    EXPECT_STREQ(GRID_DEGREES.format, "% +5.1f \xB0");
    // The degree sign must be the single byte 0xB0, not a two-byte UTF-8 sequence. Where char is
    // signed the byte reads as -80, hence the cast.
    EXPECT_EQ(static_cast<unsigned char>(GRID_DEGREES.format[8]), 0xB0);
    EXPECT_STREQ(GRID_TWENTIETH_DB.format, "% +6.2fdB");
    EXPECT_EQ(GRID_TWENTIETH_DB.step, 0.05f);
    EXPECT_STREQ(GRID_PILOT_PERCENT.format, "% 5.1f %%");
    EXPECT_STREQ(GRID_COEFFICIENT.format, "% +5.3f");
    EXPECT_EQ(GRID_COEFFICIENT.step, 0.001f);
}

TEST(ParamDisplay, EveryParameterCarriesItsDisplay) {
    for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
        const PARAM_DESC& row = PARAM_DICT[i];
        SCOPED_TRACE(row.name);
        const PARAM_DISPLAY* display = param_display(row.id);
        ASSERT_NE(display, nullptr);
        std::unique_ptr<MAP_TYPE> value(param_make_value(row));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->type(), row.type);
        EXPECT_EQ(value->id(), row.id);
        EXPECT_STREQ(value->name().text(), row.name);
        if (row.type == PARAM_TYPE_FLOAT) {
            auto* f = static_cast<MAP_FLOAT*>(value.get());
            // A table or a grid with its format, never both.
            EXPECT_NE(display->table == nullptr, display->grid == nullptr);
            if (display->table) {
                EXPECT_EQ(value->format(), nullptr);
                EXPECT_LE(display->table[0].value, row.float_min);
                EXPECT_GE(display->table[display->table_size - 1].value, row.float_max);
            } else {
                EXPECT_STREQ(value->format(), display->grid->format);
                EXPECT_GT(f->get_max(), 0u);
            }
        } else if (row.type == PARAM_TYPE_INT) {
            // Labels cover the whole range or there are none.
            if (display->labels) {
                // Labels are indexed by the raw value, so a maximum of 5 needs six of them; an
                // equal count would leave the last value without text.
                EXPECT_GT(display->label_count, row.int_max);
            }
            EXPECT_EQ(value->format(), nullptr);
        } else {
            ASSERT_NE(display->labels, nullptr);
            EXPECT_EQ(display->label_count, 2u);
        }
        // Every reachable raw value has a real text.
        for (uint32_t raw = value->get_min(); raw <= value->get_max(); ++raw)
            ASSERT_NE(text(value->value_text(raw)), "????????") << raw;
    }
    // An id without a display gives null. 0x2004 is a device-wide setting held by GLOBALS, not a
    // parameter, so it has none either.
    EXPECT_EQ(param_display(0x1234), nullptr);
    EXPECT_EQ(param_display(0x2004), nullptr);
}

TEST(ParamDisplay, TableParametersSnapToTheirEntries) {
    struct Case {
        // min_step and max_step are the table indices that the range limits snap to, and step is
        // the index of the default. The range is a window into the table, so min_step need not be
        // 0.
        uint16_t id;
        uint32_t min_step, max_step, step;
        const char* current;
    };
    // Steps from a python scan of the tables for the nearest entry (ties low).
    const Case cases[] = {
        {0x1306, 8, 249, 40, " 50.0 Hz"},     // PEQ 1 Freq
        {0x1410, 0, 151, 70, "4.00 : 1"},     // Comp 1 Rat
        {0x140B, 10, 40, 15, "-65.0 FS"},     // Comp 1 Thr
        {0x1611, 0, 15, 15, "OFF"},           // FM BS412 Level
        {0x1441, 215, 255, 225, "3.000 S "},  // SST Ramp Rate
        {0x1404, 81, 132, 96, " 243  Hz"},    // AGC/Comp XFR2: the minimum 160 Hz snaps to 162 Hz
        {0x1508, 47, 103, 89, " 198  Hz"},    // FM KLVO Freq: 200 Hz snaps to 198 Hz
        {0x130C, 10, 97, 48, "0.66 oct"},     // PEQ 3 BW: 0.67 lies half-way, the tie stays low
        {0x1001, 68, 164, 140, "  0.0 dB"},   // Inp Analog Gain
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(param_row(c.id)->name);
        std::unique_ptr<MAP_TYPE> value = make(c.id);
        ASSERT_NE(as_float(value), nullptr);
        EXPECT_EQ(value->get_min(), c.min_step);
        EXPECT_EQ(value->get_max(), c.max_step);
        EXPECT_EQ(value->get(), c.step);
        EXPECT_EQ(text(value->current_text()), c.current);
    }
    // Index 81 is series point k = -63, and 1000 * 2^(-63/24) is about 162.1 Hz. The temporary
    // from make() lives until the full expression ends, so the borrowed pointer is still valid.
    EXPECT_NEAR(as_float(make(0x1404))->step_to_value(81), 162.1f, 0.05f);
    EXPECT_NEAR(as_float(make(0x1508))->get_value(), 198.4f, 0.05f);
    EXPECT_EQ(text(make(0x1306)->value_text(40)), " 50.0 Hz");
    EXPECT_EQ(text(make(0x1410)->value_text(70)), "4.00 : 1");
}

TEST(ParamDisplay, GridParameters) {
    struct Case {
        uint16_t id;
        uint32_t intervals, step;
        const char* current;
    };
    // Two rows worked out: 0x1501 runs from 80 in steps of 0.1, so step 50 is 85.0; 0x1801 runs
    // from -80 in steps of 0.05, so step 1360 is -80 + 68 = -12.00.
    const Case cases[] = {
        {0x1341, 100, 25, "25.0 %"},      {0x150D, 100, 17, " 17 %"},       {0x1509, 50, 50, "50.0 %"},
        {0x1501, 200, 50, "85.0 %"},      {0x1614, 200, 90, "  9.0 %"},     {0x1402, 60, 30, "  -3.0dB"},
        {0x15BC, 60, 42, "  +1.2dB"},     {0x15BD, 60, 23, "  -0.7dB"},     {0x1800, 240, 120, " +0.00dB"},
        {0x1801, 1600, 1360, "-12.00dB"}, {0x1615, 1800, 1600, " +0.00dB"}, {0x1617, 1720, 1600, " +0.00dB"},
        {0x1901, 240, 180, " +3.00dB"},   {0x160C, 45, 23, " +0.5 \xB0"},   {0x1910, 300, 150, "+0.550"},
        {0x1920, 400, 270, "+0.270"},     {0x1930, 999, 500, "+0.500"},     {0x1913, 300, 161, "+0.561"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(param_row(c.id)->name);
        std::unique_ptr<MAP_TYPE> value = make(c.id);
        ASSERT_NE(as_float(value), nullptr);
        EXPECT_EQ(value->get_min(), 0u);
        EXPECT_EQ(value->get_max(), c.intervals);
        EXPECT_EQ(value->get(), c.step);
        EXPECT_EQ(text(value->current_text()), c.current);
    }
}

TEST(ParamDisplay, GridRoundTrips) {
    // Every grid point of every grid parameter reads back as itself.
    for (int i = 0; i < PARAM_DICT_COUNT; ++i) {
        // Used without a null check: this relies on each dictionary id having a display, which
        // EveryParameterCarriesItsDisplay asserts.
        const PARAM_DISPLAY* display = param_display(PARAM_DICT[i].id);
        if (!display->grid) continue;
        std::unique_ptr<MAP_TYPE> value(param_make_value(PARAM_DICT[i]));
        MAP_FLOAT* f = as_float(value);
        ASSERT_NE(f, nullptr);
        // The bound is inclusive because the last step stands for the maximum. A step that came
        // back as its neighbour would alter a setting merely by reading and rewriting it.
        for (uint32_t step = 0; step <= f->get_max(); ++step)
            ASSERT_EQ(f->value_to_step(f->step_to_value(step)), step) << PARAM_DICT[i].name << " " << step;
        EXPECT_EQ(f->step_to_value(0), PARAM_DICT[i].float_min);
        EXPECT_EQ(f->step_to_value(f->get_max()), PARAM_DICT[i].float_max);
    }
}

TEST(ParamDisplay, LabelsAndBoolPairs) {
    struct Case {
        uint16_t id;
        uint32_t raw;
        const char* text;
    };
    // Trailing blanks belong to the labels and are compared. A parameter without labels prints its
    // raw value in decimal, as 0x1200 does with 7.
    const Case cases[] = {
        {0x1300, 1, "PostComp"},  {0x1440, 0, "Off  "},    {0x1435, 1, "Gate"},
        {0x1506, 2, "Hard    "},  {0x1704, 0, "Off     "}, {0x1702, 1, "Hard    "},
        {0x1503, 2, "N Timbral"}, {0x1808, 2, "Deep"},     {0x1613, 2, "Flat    "},
        {0x1613, 4, "pre 75uS"},  {0x1613, 0, "Flat    "}, {0x160A, 2, "Post-Limiter"},
        {0x161C, 1, "SSB_SC"},    {0x1605, 0, "Stereo  "}, {0x160B, 2, "Hard Clip"},
        {0x160F, 11, "Off  "},    {0x160F, 1, "100%"},     {0x1619, 2, "L/R DeEmph"},
        {0x1606, 3, "Round"},     {0x1200, 7, "7"},        {0x1940, 1, "1"},
        {0x150E, 1, "On"},        {0x170C, 0, "Off"},      {0x150A, 1, "In"},
        {0x1805, 0, "Out"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MAP_TYPE> value = make(c.id);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(text(value->value_text(c.raw)), c.text) << param_row(c.id)->name;
    }
    // Fresh values hold their defaults. For 0x1613 the raw value has to be checked, because 0 and
    // 2 share the text "Flat    ".
    EXPECT_EQ(make(0x1613)->get(), 2u);
    EXPECT_EQ(make(0x1200)->get(), 5u);
    EXPECT_EQ(make(0x1130)->get(), 1u);
    EXPECT_STREQ(INP_SOURCE_LABELS[2], "AES");
    EXPECT_STREQ(DIG_SOURCE_LABELS[1], "Tallrove-IP");
}

TEST(ParamDisplay, GridIntervalsCountInDoublePrecision) {
    struct Case {
        float min, max, step;
    };
    // 0.1f is slightly more than 0.1, so (100 - 80) / 0.1f comes to just under 200 in double
    // precision: the count has to be rounded, as cutting off the fraction would give 199.
    const Case cases[] = {{0, 100, 1},       {0, 50, 1},         {80, 100, 0.1f},    {-6, 0, 0.1f},
                          {-3, 3, 0.1f},     {-6, 6, 0.05f},     {-80, 0, 0.05f},    {-80, 10, 0.05f},
                          {-80, 6, 0.05f},   {0, 20, 0.1f},      {-22.5f, 22.5f, 1}, {0.4f, 0.7f, 0.001f},
                          {0, 0.4f, 0.001f}, {0, 0.999f, 0.001f}};
    const uint32_t expected[] = {100, 50, 200, 60, 60, 240, 1600, 1800, 1720, 200, 45, 300, 400, 999};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(grid_intervals(cases[i].min, cases[i].max, cases[i].step), expected[i]) << i;
}
