// The band logic shared by the E vs F and spectral dynamic range views: band reduction, integration
// frames, averaging over the history, and the held maximum and minimum with their release.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "analysis/band_history.h"

namespace {

using tsPayload = std::array<uint8_t, 500>;

tsPayload steady(uint8_t level) {
    tsPayload p;
    p.fill(level);
    p[0] &= 0xFE;  // a band payload; band 0's first reading then differs by one step at most
    return p;
}

// The level in dB a fraction stands for in the window.
float db_of(const tsBandScale& s, float fraction) { return s.db_top - fraction * s.db_range; }

const tsBandScale SCALE = {-12.0f, 38.0f, 180};

TEST(BandHistory, BandsAreTheLoudestOfTheirSixteenReadings) {
    tsPayload p{};
    // Band 0: only 0 and 1, the floor. Band 1: one reading of 255 among zeros. Band 2: 102 (-30 dB) and
    // 2 (-49.6 dB). Band 30: readings of 51 (-40 dB). Bytes 496 .. 499 belong to no band.
    p[0] = 0;
    p[1] = 1;
    p[16 + 7] = 255;
    p[32] = 2;
    p[40] = 102;
    for (int k = 0; k < 16; ++k) p[30 * 16 + k] = 51;
    for (int i = 496; i < 500; ++i) p[i] = 255;
    float bands[ANALYSIS_BAND_COUNT];
    reduce_bands(p.data(), bands);
    EXPECT_FLOAT_EQ(bands[0], -80.0f);
    EXPECT_FLOAT_EQ(bands[1], 0.0f);
    EXPECT_FLOAT_EQ(bands[2], -30.0f);
    EXPECT_FLOAT_EQ(bands[30], -40.0f);
    EXPECT_FLOAT_EQ(bands[29], -80.0f);
}

TEST(BandHistory, IntegrationTimesGiveOneToTenFrames) {
    const float nan = std::nanf("");
    const std::pair<float, int> cases[] = {
        {100, 1},   {199, 1}, {300, 3}, {500, 5}, {999, 9},    {1000, 10},
        {1600, 10}, {0, 1},   {-5, 1},  {nan, 1}, {1e30f, 10}, {INFINITY, 10},
    };
    for (const auto& c : cases) EXPECT_EQ(integration_frames(c.first), c.second) << c.first << " ms";
}

TEST(BandHistory, AStepRisesOverTheIntegrationFramesWhileTheHighPeakJumpsAtOnce) {
    tcBandHistory h;
    for (int i = 0; i < 20; ++i) {
        h.push(steady(2).data());  // -49.6 dB
        h.update(SCALE, 3, 10);
    }
    const float expected_bar_db[] = {-39.7f, -29.9f, -20.0f};
    for (float expected : expected_bar_db) {
        h.push(steady(153).data());  // -20 dB
        h.update(SCALE, 3, 10);
        EXPECT_NEAR(db_of(SCALE, h.average_fraction(5)), expected, 0.1f);
        EXPECT_NEAR(db_of(SCALE, h.high_peak_fraction(5)), -20.0f, 0.001f);
        EXPECT_EQ(h.high_peak_height(5), 142);  // -20 dB: 8 / 38 x 180 = 37.9 rounds to 38
    }
    EXPECT_EQ(h.bar_height(5), 142);
}

TEST(BandHistory, TheHighPeakReleasesByTheRateAndStopsAtTheBar) {
    tcBandHistory h;
    for (int i = 0; i < 5; ++i) {
        h.push(steady(153).data());
        h.update(SCALE, 1, 10);
    }
    const float current = SCALE.fraction_of(-40.0f);
    float distance = current - h.high_peak_fraction(3);
    for (int frame = 0; frame < 6; ++frame) {
        h.push(steady(51).data());  // -40 dB
        h.update(SCALE, 1, 10);
        const float now = current - h.high_peak_fraction(3);
        EXPECT_NEAR(now, distance * 0.95f, 1e-5f) << "release rate 10 closes 5 % a frame";
        distance = now;
    }
    // With ten frames averaged the bar lags behind a drop to the floor, and the marker released by a
    // quarter of its distance stops at the bar rather than fall below it.
    tcBandHistory lag;
    for (int i = 0; i < 12; ++i) {
        lag.push(steady(153).data());
        lag.update(SCALE, 10, 50);
    }
    lag.push(steady(0).data());
    lag.update(SCALE, 10, 50);
    EXPECT_NEAR(db_of(SCALE, lag.average_fraction(3)), -26.0f, 0.01f);
    EXPECT_FLOAT_EQ(lag.high_peak_fraction(3), lag.average_fraction(3));
    EXPECT_EQ(lag.high_peak_height(3), lag.bar_height(3));
}

TEST(BandHistory, TheLowPeakFollowsADropAtOnceAndRisesNoHigherThanTheBar) {
    tcBandHistory h;
    for (int i = 0; i < 4; ++i) {
        h.push(steady(153).data());
        h.update(SCALE, 1, 10);
    }
    h.push(steady(51).data());
    h.update(SCALE, 1, 10);
    EXPECT_FLOAT_EQ(h.low_peak_fraction(7), SCALE.fraction_of(-40.0f)) << "a drop is followed at once";
    const float current = SCALE.fraction_of(-20.0f);
    float distance = h.low_peak_fraction(7) - current;
    h.push(steady(153).data());
    h.update(SCALE, 1, 10);
    // One frame averaged: the bar is already at -20 dB, so the floor rises only by the release step.
    EXPECT_NEAR(h.low_peak_fraction(7) - current, distance * 0.95f, 1e-5f);
}

TEST(BandHistory, TheWriteIndexWrapsAndFramesCountBackAcrossTheWrap) {
    tcBandHistory h;
    for (int i = 1; i <= 17; ++i) h.push(steady(static_cast<uint8_t>(i * 10)).data());
    EXPECT_EQ(h.write_index(), 1);
    // The newest frame holds 170, the one before 160, and so on back across index 0.
    for (int back = 0; back < 16; ++back) {
        const uint8_t level = static_cast<uint8_t>((17 - back) * 10);
        EXPECT_FLOAT_EQ(h.level(back, 10), static_cast<float>((level / 255.0L - 1.0L) * 50.0L)) << back;
    }
    EXPECT_FLOAT_EQ(h.level(16, 10), h.level(0, 10)) << "sixteen frames back is the newest again";
    // More frames than the history holds average the history once, no further.
    h.update(SCALE, 40, 10);
    float sum = 0.0f;
    for (int back = 0; back < 16; ++back) sum += h.level(back, 10);
    EXPECT_NEAR(db_of(SCALE, h.average_fraction(10)), sum / 16.0f, 1e-3f);
}

TEST(BandHistory, AResetEmptiesBarsAndMarkersTogether) {
    tcBandHistory h;
    for (int i = 0; i < 5; ++i) {
        h.push(steady(153).data());
        h.update(SCALE, 3, 10);
    }
    ASSERT_GT(h.high_peak_height(0), 0);
    h.reset();
    EXPECT_EQ(h.write_index(), 0);
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b) {
        EXPECT_EQ(h.bar_height(b), BAND_EMPTY_HEIGHT);
        EXPECT_EQ(h.high_peak_height(b), BAND_EMPTY_HEIGHT);
        EXPECT_EQ(h.low_peak_height(b), BAND_EMPTY_HEIGHT);
        EXPECT_FLOAT_EQ(h.high_peak_fraction(b), 1.0f);
        EXPECT_FLOAT_EQ(h.low_peak_fraction(b), 0.0f);
        for (int back = 0; back < 16; ++back) EXPECT_FLOAT_EQ(h.level(back, b), -80.0f);
    }
    // The first frame after a reset sets both markers to its level; the bar still averages the floor in.
    h.push(steady(153).data());
    h.update(SCALE, 3, 10);
    EXPECT_EQ(h.high_peak_height(4), 142);
    EXPECT_EQ(h.low_peak_height(4), 142);
    EXPECT_NEAR(db_of(SCALE, h.average_fraction(4)), -60.0f, 0.01f);
}

}  // namespace
