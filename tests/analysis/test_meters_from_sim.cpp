// From the simulated processor to the bars: meter records of its static pattern arrive over UDP, are cut
// into the two blocks and light each bar exactly as far as its known level says.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "analysis/analysis_pane.h"
#include "analysis/bar_widget.h"
#include "analysis/meters_gr.h"
#include "analysis/meters_vu.h"
#include "tests/analysis/meters_fixture.h"
#include "tests/sim/sim_link_fixture.h"

namespace {

using sim_test::wait_for;

class MetersFromSimTest : public sim_test::SimLinkTest {};

// Lit columns of a horizontal 680 px VU 40 dB bar for a level byte: 680 - trunc(d x 679 + 0.5), d the
// fraction of 40 dB below the top.
int vu_lit_columns(int byte) {
    const double d = (255 - byte) * 0.25 / 40.0;
    return 680 - static_cast<int>(d * 679 + 0.5);
}

// Lit rows from the top of a vertical 170 px gain-reduction bar of the span.
int gr_lit_rows(int byte, int span) {
    const double d = (255 - byte) * 0.25 / span;
    return std::min(170, static_cast<int>(d * 169 + 0.5));
}

int count_lit(const QImage& image, bool horizontal) {
    int n = 0;
    const int len = horizontal ? image.width() : image.height();
    for (int i = 0; i < len; ++i)
        n += (horizontal ? pixel(image, i, image.height() / 2) : pixel(image, image.width() / 2, i)) == LIT;
    return n;
}

TEST_F(MetersFromSimTest, TheStaticPatternLightsEveryBarToItsKnownLevel) {
    start_and_login(171, [](tsSimConfig& c) { c.timings.meter_pattern = tcSimMeterPattern::STATIC; });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(iface->tx_meters_request(), 0);
    METER_DATAGRAM record;
    ASSERT_TRUE(wait_for([&] { return meters->take_latest(reinterpret_cast<uint8_t*>(&record)) == 0; }));

    // Shown at the default size first: a pending resize lays the bars out anew.
    tcMetersVU vu(tsMetersContext(), nullptr);
    tcMetersGR gr(tsMetersContext(), 0, nullptr);
    for (QWidget* panel : {static_cast<QWidget*>(&vu), static_cast<QWidget*>(&gr)}) {
        panel->resize(800, 240);
        panel->show();
    }
    QCoreApplication::processEvents();
    for (int i = 0; i < vu.bar_count(); ++i) vu.bar(i)->make_pictures(lit_stops(), unlit_stops(), 0);
    for (int i = 0; i < gr.bar_count(); ++i) gr.bar(i)->make_pictures(lit_stops(), unlit_stops(), 0);
    hand_over(vu, gr, record);

    // Input L/R, FM analog TX1/TX2, FM digital L/R, HD L/R at -10, -12, -4, -5, -6, -8, -14, -16 dB.
    const int vu_levels[VU_BAR_COUNT] = {215, 207, 239, 235, 231, 223, 199, 191};
    for (int i = 0; i < VU_BAR_COUNT; ++i) {
        const int lit = count_lit(grab_image(*vu.bar(i)), true);
        // The peak marker, 2 dB above, adds its thickness beyond the level.
        EXPECT_EQ(lit, vu_lit_columns(vu_levels[i]) + vu.bar(i)->peak_thickness()) << "VU bar " << i;
    }
    // Bands 1 to 5 at -1 to -5 dB on the 30 dB scale, each with a marker 3 dB deeper.
    for (int k = 0; k < 5; ++k) {
        tcBarWidget* b = gr.bar(GR_BAR_BAND + k);
        EXPECT_EQ(count_lit(grab_image(*b), false), gr_lit_rows(251 - 4 * k, 30) + b->peak_thickness()) << k;
    }
    // The FM third-octave bars show the deeper of their two readings on the 15 dB scale.
    for (int i = 0; i < GR_THIRD_COUNT; ++i) {
        const int shown = std::min(sim_static_fm_third(0, i), sim_static_fm_third(1, i));
        EXPECT_EQ(count_lit(grab_image(*gr.bar(GR_BAR_THIRD + i)), false), gr_lit_rows(shown, 15)) << i;
    }
    EXPECT_EQ(count_lit(grab_image(*gr.bar(GR_BAR_FINAL)), false), gr_lit_rows(239, 15));

    // The analysis pane's FFT takes the flat -10 dB payload.
    tcAnalysis pane(tsAnalysisContext(), 0, 0, nullptr);
    pane.set_data(record.analysis);
    for (int i = 1; i < ANALYSIS_PAYLOAD_SIZE; ++i)
        ASSERT_EQ(record.analysis[i], SIM_STATIC_ANALYSIS_LEVEL) << i;
}

}  // namespace
