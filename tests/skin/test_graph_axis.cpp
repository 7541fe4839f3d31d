// Value-to-pixel mapping of the three axis modes, the frequency ticks and the degenerate inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "skin/graph_axis.h"

namespace {

// Pins down how an axis turns a value into a pixel and how it fills its ticks from a table. The
// first test sends each row of this struct through an axis of its own, the second samples the
// ticks of a 28-tick frequency axis, and the third shows which counts and tables give no ticks.
struct tsPixelCase {
    int mode;
    float lo, hi;
    int length;
    double value;
    int pixel;
};

TEST(GraphAxis, MapsValuesToPixels) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The expected pixel is the fraction of the range times the length, plus 0.5, cut toward zero.
    // On the log axis 1000 gives log10(50) / 3 * 300 + 0.5 = 170.4, so 170. Inverted mode takes
    // that result from the length: -45 gives -0.5 * 100 + 0.5 = -49.5, cut to -49, and 100 + 49 =
    // 149.
    const tsPixelCase cases[] = {
        {AXIS_MODE_LOG10, 20, 20000, 300, 20, 0},
        {AXIS_MODE_LOG10, 20, 20000, 300, 20000, 300},
        {AXIS_MODE_LOG10, 20, 20000, 300, 632.5, 150},
        {AXIS_MODE_LOG10, 20, 20000, 300, 1000, 170},
        {AXIS_MODE_LOG10, 20, 20000, 300, 10, -29},  // outside the range; -30.1 + 0.5 drops toward zero
        {AXIS_MODE_INVERTED, -30, 0, 100, 0, 0},
        {AXIS_MODE_INVERTED, -30, 0, 100, -30, 100},
        {AXIS_MODE_INVERTED, -30, 0, 100, -15, 50},
        {AXIS_MODE_INVERTED, -30, 0, 100, -45, 149},  // 100 - h(-50), h toward zero
        {AXIS_MODE_LINEAR, -15, 15, 100, -15, 0},
        {AXIS_MODE_LINEAR, -15, 15, 100, 15, 100},
        {AXIS_MODE_LINEAR, -15, 15, 100, 0, 50},
        {AXIS_MODE_LINEAR, 0, 3, 100, 1, 33},
        {AXIS_MODE_LINEAR, 0, 3, 100, 2, 67},
        // Unknown modes map everything to 0.
        {7, 0, 10, 100, 5, 0},
        {-1, 0, 10, 100, 5, 0},
        // Degenerate ranges, values a log axis cannot take and values that are no number: 0.
        {AXIS_MODE_LINEAR, 5, 5, 100, 5, 0},
        {AXIS_MODE_INVERTED, 5, 5, 100, 7, 0},
        {AXIS_MODE_LOG10, 20, 20, 300, 20, 0},
        {AXIS_MODE_LOG10, 20, 20000, 300, 0, 0},
        {AXIS_MODE_LOG10, 20, 20000, 300, -5, 0},
        {AXIS_MODE_LOG10, 0, 20000, 300, 100, 0},
        {AXIS_MODE_LOG10, -20, 20000, 300, 100, 0},
        {AXIS_MODE_LINEAR, 0, 10, 100, nan, 0},
        {AXIS_MODE_LINEAR, 0, 10, 100, inf, 0},
        {AXIS_MODE_LOG10, 20, 20000, 300, inf, 0},
        // Far outside the int range: held at its ends, never undefined.
        {AXIS_MODE_LINEAR, 0, 1, 100, 1e30, std::numeric_limits<int>::max()},
        {AXIS_MODE_LINEAR, 0, 1, 100, -1e30, std::numeric_limits<int>::min()},
        {AXIS_MODE_INVERTED, 0, 1, 100, -1e30, std::numeric_limits<int>::max()},
    };
    for (const tsPixelCase& c : cases) {
        // Mapping needs only mode, range and length, hence no ticks and a null table.
        tcGraphAxis axis("", 0, c.mode, c.lo, c.hi, c.length, nullptr);
        EXPECT_EQ(axis.value_to_pixel(c.value), c.pixel)
            << "mode " << c.mode << " " << c.lo << ".." << c.hi << " value " << c.value;
    }
}

TEST(GraphAxis, FrequencyTicksCarryTheirPixelsAndLabels) {
    ASSERT_EQ(FREQ_TICK_COUNT, 28);
    tcGraphAxis axis("Freq", FREQ_TICK_COUNT, AXIS_MODE_LOG10, 20.0f, 20000.0f, 300, FREQ_TICK_TABLE);
    // Fatal, because the fixed indexes below go up to 27.
    ASSERT_EQ(axis.tick_count(), 28);
    EXPECT_EQ(axis.name(), "Freq");
    EXPECT_EQ(axis.tick(0).pixel, 0);
    EXPECT_EQ(axis.tick(0).label, "20");
    EXPECT_EQ(axis.tick(0).flags, AXIS_TICK_GRID | AXIS_TICK_LABEL);
    EXPECT_EQ(axis.tick(17).value, 1000.0f);
    EXPECT_EQ(axis.tick(17).label, "1K");
    // The same pixel as the mapping test expects for 1000 on this range and length.
    EXPECT_EQ(axis.tick(17).pixel, 170);
    EXPECT_EQ(axis.tick(1).flags, AXIS_TICK_GRID);
    EXPECT_TRUE(axis.tick(1).label.isEmpty());
    EXPECT_EQ(axis.tick(27).pixel, 300);
    EXPECT_EQ(axis.tick(27).label, "20K");
    // Counting over the whole table catches a wrong label flag on an entry that the samples above
    // do not touch.
    int labelled = 0;
    for (const tsAxisTick& t : axis.ticks()) labelled += (t.flags & AXIS_TICK_LABEL) ? 1 : 0;
    EXPECT_EQ(labelled, 10);
}

TEST(GraphAxis, NoTicksForACountOfZeroOrLess) {
    // The table is good here, so the count alone must be the cause; the last check turns this
    // round, with a count of 5 and no table.
    EXPECT_EQ(tcGraphAxis("a", 0, AXIS_MODE_LINEAR, 0, 1, 10, FREQ_TICK_TABLE).tick_count(), 0);
    EXPECT_EQ(tcGraphAxis("a", -3, AXIS_MODE_LINEAR, 0, 1, 10, FREQ_TICK_TABLE).tick_count(), 0);
    EXPECT_EQ(tcGraphAxis("a", 5, AXIS_MODE_LINEAR, 0, 1, 10, nullptr).tick_count(), 0);
}

}  // namespace
