// Each view painted from fixed payloads, probed at the pixels the layout puts its data on: the spectrum
// fill and outline, the scope trace, the clip-depth columns and legend, the waterfall's shift and the band
// bars with their markers; then the layouts at the default and the minimum sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_lclip.h"
#include "analysis/analysis_oscope.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_surfplot.h"
#include "analysis/analysis_views.h"
#include "core/model/map_type.h"
#include "skin/graph_axis.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/ui_fakes.h"

namespace {

// Every byte at the level, bit 0 of the first cleared so the spectrum and band views take it.
tsPayload level_payload(uint8_t level) {
    tsPayload p = constant_payload(level);
    // Only the first byte changes, and only for odd levels: 127 becomes 126 there while the rest
    // stay 127. Column 0 can therefore lie slightly lower than the others, so tests probe further
    // into the plot.
    p[0] &= 0xFE;
    return p;
}

// Compares red, green and blue one by one with the limit included, so a difference of exactly the
// tolerance still passes. Alpha is not compared.
bool near_colour(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A plot column well away from every frequency tick, so grid lines do not cover what a test probes.
int free_column(const tcAnalysisView& view, int near) {
    // Needs a view that has a frequency axis, since the pointer is used unchecked. The result is a
    // column of the plot, not of the image: callers add the plot's left edge, 40.
    std::set<int> ticks;
    for (const tsAxisTick& t : view.freq_axis()->ticks()) ticks.insert(t.pixel);
    // Both neighbours must be free too, so the column keeps at least one pixel of distance from a
    // tick. The loop ends because the ticks are finite: two columns past the last one, the
    // condition holds at the latest.
    for (int i = near;; ++i)
        if (!ticks.count(i - 1) && !ticks.count(i) && !ticks.count(i + 1)) return i;
}

// ---------------------------------------------------------------------------------------------
// FFT

tsFFTSettings fft_plain(const tcAnalysisFFT& view, int spacing, bool outline) {
    // Starts from the view's current settings, so whatever is not set here keeps its value. With
    // both grids off, an empty plot pixel is plain background and can be compared with BLACK.
    tsFFTSettings s = view.settings();
    s.spacing = spacing;
    s.outline = outline;
    s.view.h_grid = s.view.v_grid = false;
    return s;
}

// A payload of one level gives a flat curve, so a single column tells where the curve, the fill
// and the background lie.
TEST(AnalysisFFT, TheFillShowsBelowTheCurveInEverySpacingthColumn) {
    tcAnalysisFFT fft{tsAnalysisContext()};
    fft.apply_settings(fft_plain(fft, 1, false));
    fft.set_data(level_payload(127).data());  // -25.1 dB: height 118 of 180, row 200 - 118
    QImage image = render(fft);
    keep_png(image, "fft_probe_spacing1");
    // 40 is the left edge of the plot and 300 the plot column. With the grids off, this column
    // need not be checked against the ticks.
    const int x = 40 + 300;
    EXPECT_EQ(pixel(image, x, 81), BLACK);
    EXPECT_EQ(pixel(image, x, 82), BLACK) << "the curve's own row is blotted";
    EXPECT_NE(pixel(image, x, 83), BLACK);
    // Row 199 is one pixel above the plot's bottom at 200, so its colour may be slightly up the
    // gradient. The tolerance of 16 per channel allows for that.
    EXPECT_TRUE(near_colour(pixel(image, x, 199), 0xFF660099u, 16)) << "the gradient's bottom colour";

    // No new payload is fed here: the view has to keep the last spectrum through a change of
    // settings and redraw it with the new spacing.
    fft.apply_settings(fft_plain(fft, 3, false));
    image = render(fft);
    // Columns 2, 5, 8, ... keep their fill; 299 and 302 are two of them.
    EXPECT_NE(pixel(image, 40 + 299, 150), BLACK);
    // A column keeps its fill when its remainder by 3 is 2: 299 = 99 x 3 + 2 and 302 = 100 x 3 + 2
    // do, while 300 and 301 leave 0 and 1. Columns 2 and 3 show that the count starts at the
    // plot's left edge, not at the image's.
    EXPECT_EQ(pixel(image, 40 + 300, 150), BLACK);
    EXPECT_EQ(pixel(image, 40 + 301, 150), BLACK);
    EXPECT_NE(pixel(image, 40 + 302, 150), BLACK);
    EXPECT_EQ(pixel(image, 40 + 3, 150), BLACK);
    EXPECT_NE(pixel(image, 40 + 2, 150), BLACK);
}

TEST(AnalysisFFT, TheOutlineAloneDrawsTheCurveInTheColourOfItsHeight) {
    tcAnalysisFFT fft{tsAnalysisContext()};
    fft.apply_settings(fft_plain(fft, 0, true));
    fft.set_data(level_payload(127).data());
    const QImage image = render(fft);
    const int x = 40 + 300;
    // The curve of a flat spectrum is one pixel thick: row 200 - 118 = 82 has the exact table
    // colour, and the rows on both sides stay black.
    EXPECT_EQ(pixel(image, x, 82), fft.colour_at(118));
    EXPECT_EQ(pixel(image, x, 81), BLACK);
    EXPECT_EQ(pixel(image, x, 83), BLACK) << "no fill with spacing 0";

    // Spacing 0 and no outline: only background, grids and labels.
    fft.apply_settings(fft_plain(fft, 0, false));
    const QImage bare = render(fft);
    // Rows 21 to 199 lie strictly between the plot's top row, 20, and the axis row, 200. The
    // assertion stops at the first wrong row instead of reporting each one.
    for (int y = 21; y < 200; ++y) ASSERT_EQ(pixel(bare, x, y), BLACK) << y;
}

TEST(AnalysisFFT, AScopePayloadLeavesTheLastSpectrumOnScreen) {
    tcAnalysisFFT fft{tsAnalysisContext()};
    fft.set_data(level_payload(127).data());
    const QImage before = render(fft);
    fft.set_data(scope_payload(-100).data());
    EXPECT_EQ(render(fft), before);
    // A different spectrum must change the picture. Without this step the test would also pass for
    // a view that had stopped taking payloads altogether.
    fft.set_data(level_payload(200).data());
    EXPECT_NE(render(fft), before);
}

TEST(AnalysisFFT, GridLinesLieOverTheDataAtEverySixDb) {
    tcAnalysisFFT fft{tsAnalysisContext()};
    tsFFTSettings s = fft_plain(fft, 1, false);
    s.view.h_grid = true;
    s.view.gaxis = false;
    fft.apply_settings(s);
    // 0 dB lies above the window's top of -12 dB and is held to the full height of 180. Each grid
    // row probed below thus has fill beneath it, which proves that the lines are drawn after the
    // data.
    fft.set_data(level_payload(255).data());  // the fill covers the whole plot
    const QImage image = render(fft);
    const int x = 40 + free_column(fft, 300);
    // -12 .. -48 dB at heights 180, 152, 123, 95, 66, 38, 9; -54 dB lies below the plot.
    for (int h : {180, 152, 123, 95, 66, 38, 9}) EXPECT_EQ(pixel(image, x, 200 - h), 0xFF606060u) << h;
    // Height 100 lies between the lines at 95 and 123, so the pixel must show the fill. This rules
    // out a plot painted in the grid colour throughout.
    EXPECT_NE(pixel(image, x, 200 - 100), 0xFF606060u);
    EXPECT_EQ(pixel(image, 40, 100), 0xFFC0C0C0u) << "the dB axis";
    EXPECT_EQ(pixel(image, 300, 200), 0xFFC0C0C0u) << "the frequency axis line";
}

// ---------------------------------------------------------------------------------------------
// O-Scope

TEST(AnalysisOScope, SamplesMapFromTheTopToTheBottomOfThePlot) {
    // A constant sample gives a horizontal trace, so any column inside the plot shows the row that
    // the sample maps to.
    tcAnalysisOScope scope{tsAnalysisContext()};
    struct tsCase {
        int8_t sample;
        int row;  // top 20 + trunc((1 - s / 128) x 97.5 + 0.5)
    };
    // Worked through for the 195 pixel plot: sample 64 gives 0.5 x 97.5 + 0.5 = 49.25, cut to 49,
    // so row 69. Sample 127 gives 1.26, so row 21. Sample -128 gives 195.5, cut to 195, so row
    // 215, the bottom edge.
    const tsCase cases[] = {{127, 21}, {0, 118}, {-128, 215}, {64, 69}};
    for (const tsCase& c : cases) {
        scope.set_data(scope_payload(c.sample).data());
        const QImage image = render(scope);
        EXPECT_EQ(pixel(image, 420, c.row), 0xFF00C000u) << int(c.sample);
        // The rows above and below must differ from the trace colour, which pins the trace to a
        // thickness of one pixel. They are not compared with BLACK because a grid line may lie
        // there: for sample 0 the centre line is at row 117, just above the trace at 118.
        EXPECT_NE(pixel(image, 420, c.row - 1), 0xFF00C000u) << int(c.sample);
        EXPECT_NE(pixel(image, 420, c.row + 1), 0xFF00C000u) << int(c.sample);
        // Sample 499 lies at 499 x 760 / 500 = 758.5, rounded to 758; nothing is drawn beyond it.
        EXPECT_EQ(pixel(image, 20 + 758, c.row), 0xFF00C000u) << int(c.sample);
        EXPECT_NE(pixel(image, 20 + 759, c.row), 0xFF00C000u) << int(c.sample);
    }
}

TEST(AnalysisOScope, TheGridHasACentreLineAndTwentyDivisionsAcross) {
    tcAnalysisOScope scope{tsAnalysisContext()};
    // Sample 127 puts the trace at row 21, away from every pixel probed here, so it cannot cover a
    // grid line.
    scope.set_data(scope_payload(127).data());
    const QImage image = render(scope);
    keep_png(image, "oscope_probe");
    EXPECT_EQ(pixel(image, 420, 117), 0xFF806040u) << "centre line at 20 + 195 x 4 / 8";
    // 195 / 8 is an integer division giving 24, so the line is at row 44. Column 30 lies between
    // the left edge at 20 and the first vertical division at 58, so only a horizontal line can
    // colour it.
    EXPECT_EQ(pixel(image, 30, 20 + 195 / 8), 0xFF404040u);
    EXPECT_EQ(pixel(image, 58, 100), 0xFF404040u) << "first division at 20 + 760 / 20";
    EXPECT_EQ(pixel(image, 780, 100), 0xFF404040u) << "the right edge";
    // This point falls between lines both ways: 400 pixels from the left is 10.5 divisions of 38,
    // and 80 pixels from the top lies between the lines at 73 and 97.
    EXPECT_EQ(pixel(image, 420, 100), BLACK);
}

TEST(AnalysisOScope, ALevelPayloadLeavesTheTraceAndSetupOnlySaysSo) {
    // The recorder takes the place of real message boxes, so setup() can be called without anyone
    // to press a button. It is declared before the view because the context holds a plain pointer
    // to it.
    tcRecordingBoxes boxes;
    tsAnalysisContext c;
    c.boxes = &boxes;
    tcAnalysisOScope scope(c);
    scope.set_data(scope_payload(127).data());
    const QImage before = render(scope);
    scope.set_data(level_payload(30).data());
    EXPECT_EQ(render(scope), before);
    scope.setup();
    // An assertion rather than an expectation, because the lines after it index the first box.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].title, QStringLiteral("Setup"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("No adjustable settings"));
    EXPECT_EQ(boxes.boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// ---------------------------------------------------------------------------------------------
// L-Clip

TEST(AnalysisLClip, ColumnsAreSolidBelowAndGhostedAboveTheirLevel) {
    tcAnalysisLClip clip{tsAnalysisContext()};
    // The grid settings are left as they come here, so the probe column has to keep clear of the
    // frequency ticks.
    const int x = 40 + free_column(clip, 300);
    const tcColourTable& t = clip.colour_table();

    // Here the solid part starts at row 20 + height and runs down to the bottom, unlike the FFT
    // fill, which starts at 200 - height. Full height 180 gives row 200, so nothing solid is left
    // and the whole column is ghost.
    clip.set_data(level_payload(255).data());  // the top of the window: all ghost
    QImage image = render(clip);
    keep_png(image, "lclip_probe_top");
    EXPECT_TRUE(near_colour(pixel(image, x, 199), 0xFFFF0000u, 30)) << "the flipped top colour at the bottom";
    EXPECT_LT(qRed(pixel(image, x, 20)) + qGreen(pixel(image, x, 20)), 20) << "the black bottom at the top";

    // Height 0 puts the start of the solid part at row 20, so the column is solid all the way. Its
    // colour is that of height 0, the last table entry, 49.
    clip.set_data(level_payload(0).data());  // the bottom of the window: solid bottom colour
    image = render(clip);
    EXPECT_EQ(pixel(image, x, 199), t.entry(49));
    EXPECT_EQ(pixel(image, x, 25), t.entry(49));

    clip.set_data(level_payload(150).data());  // -20.6 dB: height 111, solid from row 131 down
    image = render(clip);
    EXPECT_EQ(pixel(image, x, 131), clip.colour_at(111));
    // The solid part has one colour from top to bottom, that of the level's height, and does not
    // follow the gradient down the column.
    EXPECT_EQ(pixel(image, x, 198), clip.colour_at(111));
    EXPECT_LT(qRed(pixel(image, x, 21)) + qGreen(pixel(image, x, 21)), 20);

    tsLClipSettings s = clip.settings();
    s.ghost = false;
    clip.apply_settings(s);
    clip.set_data(level_payload(255).data());
    image = render(clip);
    // The level is again held to height 180, whose colour is entry 0. With the ghost on, the same
    // level gave a column without a solid part, so the setting alone makes the difference.
    EXPECT_EQ(pixel(image, x, 25), t.entry(0)) << "without the ghost the column is solid to the top";
    EXPECT_EQ(pixel(image, x, 199), t.entry(0));
}

TEST(AnalysisLClip, TheLegendShowsFourDepthsWhateverTheRange) {
    for (int range : {12, 30}) {
        tcAnalysisLClip clip{tsAnalysisContext()};
        tsLClipSettings s = clip.settings();
        s.view.db_range = range;
        clip.apply_settings(s);
        const QImage image = render(clip);
        // Swatch n at x = 40 + 40 + 40 n + 25 .. + 34, y = 225 .. 234, coloured for 9, 6, 3 and 0 dB below
        // the top. Worked by hand for range 12 on 180 pixels: heights 45, 90, 135, 180, entries 37, 24, 12,
        // 0.
        const int entries12[4] = {37, 24, 12, 0};
        for (int n = 0; n < 4; ++n) {
            const int x = 80 + 40 * n;
            // x + 25 is the swatch's left border and x + 30 lies inside it, so outline and filling
            // are tested apart.
            EXPECT_EQ(pixel(image, x + 25, 225), 0xFF808080u) << "outline of swatch " << n;
            const QRgb inside = pixel(image, x + 30, 230);
            if (range == 12) {
                EXPECT_EQ(inside, clip.colour_table().entry(entries12[n])) << "swatch " << n;
            }
            // Swatches 0 to 3 stand for -25, -22, -19 and -16 dB. For range 30 the expected colour
            // comes from the view's own mapping: -25 dB lies at 180 - 54 = height 126, compared
            // with 45 for range 12. The hand-worked entries above keep this check from resting on
            // that mapping alone.
            EXPECT_EQ(inside, clip.colour_at(clip.db_to_y(-16 + (n - 3) * 3))) << "swatch " << n;
        }
        if (range == 12) keep_png(image, "lclip_probe_legend");
    }
    tcAnalysisLClip clip{tsAnalysisContext()};
    tsLClipSettings s = clip.settings();
    s.legend = false;
    clip.apply_settings(s);
    // (110, 230) is the inside of swatch 0, at 80 + 30, which is coloured while the legend is on.
    EXPECT_EQ(pixel(render(clip), 110, 230), BLACK);
}

// ---------------------------------------------------------------------------------------------
// 3-D plot

TEST(AnalysisSurfPlot, OlderSpectraMoveRightAndUpByTheShifts) {
    tcAnalysisSurfPlot surf{tsAnalysisContext()};
    surf.set_data(level_payload(127).data());  // height 66 of 100: image row 199 - 66 = 133
    QImage image = render(surf);
    const QRgb curve = surf.colour_at(66);
    EXPECT_EQ(pixel(image, 40 + 100, 133), curve);
    EXPECT_EQ(pixel(image, 40 + 100, 132), BLACK);
    EXPECT_EQ(pixel(image, 40 + 100, 150), BLACK) << "below the curve all is hidden";

    const tsPayload quiet = level_payload(0);
    // The new frame lies at height 0, so it cannot cover the older curve. That curve moves by 2
    // right and 2 up, from column 100, row 133 to column 102, row 131.
    surf.set_data(quiet.data());
    image = render(surf);
    EXPECT_EQ(pixel(image, 40 + 102, 131), curve);
    EXPECT_EQ(pixel(image, 40 + 100, 133), BLACK);
    // Nine more frames, with the one above ten in all, so the loud spectrum has moved by 10 x 2 =
    // 20 pixels each way.
    for (int n = 2; n <= 10; ++n) surf.set_data(quiet.data());
    image = render(surf);
    keep_png(image, "surfplot_probe_shift");
    EXPECT_EQ(pixel(image, 40 + 100 + 20, 133 - 20), curve) << "ten frames later: 20 right, 20 up";

    // A payload of samples leaves both images and the one shown as they are.
    const int shown = surf.current_image();
    // These are copies by value. QImage shares its pixels until one side is written to, so a later
    // change to the view's images would not reach them and would show in the comparison.
    const QImage a = surf.image(0), b = surf.image(1);
    surf.set_data(scope_payload(10).data());
    EXPECT_EQ(surf.current_image(), shown);
    EXPECT_EQ(surf.image(0), a);
    EXPECT_EQ(surf.image(1), b);

    surf.reset_history();
    image = render(surf);
    // This is where the curve was found after ten frames, 20 columns right of 100 and 20 rows
    // above 133. No payload follows the reset, so the reset itself has to empty the picture.
    EXPECT_EQ(pixel(image, 40 + 120, 113), BLACK);
}

TEST(AnalysisSurfPlot, AnUpdateRectangleWithSwappedCornersPaintsAsItsNormalForm) {
    tcAnalysisSurfPlot surf{tsAnalysisContext()};
    surf.set_data(level_payload(127).data());
    // QRect takes the top left corner first, so this rectangle has negative width and height.
    // normalized() exchanges the corners and describes the same area with positive sizes.
    const QRect swapped(QPoint(700, 200), QPoint(100, 20));
    auto paint_in = [&](const QRect& r) {
        QImage image(800, 240, QImage::Format_RGB32);
        // The prefill shows which pixels paint() leaves alone, so the comparison covers the extent
        // of the painted area as well as its colours.
        image.fill(UNTOUCHED);
        QPainter painter(&image);
        surf.paint(painter, r);
        return image;
    };
    EXPECT_EQ(paint_in(swapped), paint_in(swapped.normalized()));
}

TEST(AnalysisSurfPlot, NewShiftsApplyFromTheNextSpectrumAndKeepThePicture) {
    tcAnalysisSurfPlot surf{tsAnalysisContext()};
    surf.set_data(level_payload(127).data());
    tsSurfPlotSettings s = surf.settings();
    s.x_shift = 5;
    s.y_shift = 1;
    surf.apply_settings(s);
    EXPECT_EQ(pixel(render(surf), 40 + 100, 133), surf.colour_at(66)) << "the picture is kept";
    // The shift takes place when the next spectrum arrives: 5 right and 1 up take the curve from
    // column 100, row 133 to column 105, row 132.
    surf.set_data(level_payload(0).data());
    EXPECT_EQ(pixel(render(surf), 40 + 105, 132), surf.colour_at(66));
}

// ---------------------------------------------------------------------------------------------
// E vs F

// Band 5 at the default size: x = trunc(15 x 740 / 92) = 120, 16 wide; pane columns 160 .. 176.
constexpr int BAND5_LEFT = 40 + 120;
// The last column of the bar, not the one after it: the outline adds a column, so a bar 16 wide
// covers 160 to 176, and 177 is already the gap.
constexpr int BAND5_RIGHT = BAND5_LEFT + 16;
constexpr int BAND5_MID = BAND5_LEFT + 8;

// The band views average over several frames, so one payload has to be repeated before its level
// shows in full.
void feed(tcAnalysisView& view, const tsPayload& p, int frames) {
    for (int i = 0; i < frames; ++i) view.set_data(p.data());
}

TEST(AnalysisEField, BarsRiseToTheirAverageWithCutCorners) {
    tcAnalysisEField efield{tsAnalysisContext()};
    tsEFieldSettings s = efield.settings();
    s.view.h_grid = false;
    efield.apply_settings(s);
    const tsPayload p = band_payload(all_bands(102));  // -30 dB: height 95
    efield.set_data(p.data());
    EXPECT_EQ(pixel(render(efield), BAND5_MID, 199), BLACK)
        << "one frame of three: the average is below the plot";
    // After the first frame, two of the three averaged values are still the fill of an empty
    // history. Two more frames displace them, and the bar reaches the payload's own level.
    feed(efield, p, 2);
    const QImage image = render(efield);
    keep_png(image, "efield_probe_bars");
    const QRgb bar = 0xFF0000FFu;
    EXPECT_EQ(pixel(image, BAND5_MID, 150), bar);
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 94), bar) << "the bar's top row is B - 1";
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 95), BLACK);
    EXPECT_EQ(pixel(image, BAND5_LEFT, 200 - 94), BLACK) << "cut corner";
    EXPECT_EQ(pixel(image, BAND5_LEFT + 1, 200 - 94), bar);
    EXPECT_EQ(pixel(image, BAND5_RIGHT, 200 - 94), BLACK) << "cut corner";
    EXPECT_EQ(pixel(image, BAND5_RIGHT, 200 - 93), bar) << "the outline widens the bar to x + w";
    EXPECT_EQ(pixel(image, BAND5_RIGHT + 1, 150), BLACK) << "the gap";
    EXPECT_EQ(pixel(image, BAND5_MID, 200), bar) << "bars stand on the axis row";
}

TEST(AnalysisEField, PeakMarkersShowOnlyWithThePeakView) {
    tcAnalysisEField efield{tsAnalysisContext()};
    tsEFieldSettings s = efield.settings();
    s.view.h_grid = false;
    // Switched on from the start, so the first half of the test shows that this setting alone
    // draws no markers while the peak view is off.
    s.show_low_peak = true;
    efield.apply_settings(s);
    const tsPayload loud = band_payload(all_bands(153));  // -20 dB: height 142
    const tsPayload quiet = band_payload(all_bands(51));  // -40 dB: height 47
    feed(efield, loud, 3);
    feed(efield, quiet, 3);
    ASSERT_EQ(efield.peak_view()->get(), 0u);
    QImage image = render(efield);
    const int bar_top = efield.bands().bar_height(5) - 1;
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - bar_top), 0xFF0000FFu);
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - bar_top - 3), BLACK) << "no cap without the peak view";

    efield.peak_view()->set(1);  // clears the history
    EXPECT_EQ(efield.bands().bar_height(5), BAND_EMPTY_HEIGHT);
    // After a clear the low peak sinks with the average through the -80 dB fill and then rises by 5 % of
    // its distance a frame: a hundred frames bring it back to the level.
    feed(efield, quiet, 100);
    // A hundred frames at 5 % each leave 0.95 to the power of 100, about 0.6 %, of the low peak's
    // distance. The single loud frame then pulls the bar and the two peaks apart.
    feed(efield, loud, 1);
    feed(efield, quiet, 1);
    image = render(efield);
    keep_png(image, "efield_probe_peaks");
    const tcBandHistory& b = efield.bands();
    const int high = b.high_peak_height(5);
    const int low = b.low_peak_height(5);
    // The marker rows are read from the history rather than worked out by hand, so the order low,
    // bar, high is asserted first. If two of them met, the pixel checks below would say nothing.
    ASSERT_GT(high, b.bar_height(5));
    ASSERT_LT(low, b.bar_height(5));
    for (int h : {high - 1, high, high + 1}) EXPECT_EQ(pixel(image, BAND5_MID, 200 - h), 0xFFFF3333u) << h;
    EXPECT_EQ(pixel(image, BAND5_LEFT, 200 - high), 0xFFFF3333u) << "the middle line is the widest";
    EXPECT_NE(pixel(image, BAND5_LEFT, 200 - high - 1), 0xFFFF3333u);
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - (low - 5)), 0xFF00C0FFu) << "the floor below the low peak";
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - (low + 3)), 0xFF0000FFu) << "the bar above it";
}

TEST(AnalysisEField, SilentBandsAndScopePayloadsDrawNothing) {
    tcAnalysisEField efield{tsAnalysisContext()};
    tsEFieldSettings s = efield.settings();
    s.view.h_grid = false;
    efield.apply_settings(s);
    // With the peak view on, a marker for a silent band would be drawn if the view did not hold it
    // back, so the black rows cover bars and markers alike.
    efield.peak_view()->set(1);
    feed(efield, band_payload(all_bands(1)), 5);  // -80 dB: below the plot
    const QImage image = render(efield);
    for (int y = 20; y < 200; ++y) ASSERT_EQ(pixel(image, BAND5_MID, y), BLACK) << y;
    EXPECT_EQ(pixel(image, BAND5_MID, 200), 0xFFC0C0C0u) << "the axis line stays";

    const int write = efield.bands().write_index();
    efield.set_data(scope_payload(40).data());
    // The write index shows directly that the payload did not enter the history. A picture could
    // look the same even if it had.
    EXPECT_EQ(efield.bands().write_index(), write);
}

TEST(AnalysisEField, KindChainResizeAndSettingsClearTheHistory) {
    tcAnalysisEField efield{tsAnalysisContext()};
    const tsPayload p = band_payload(all_bands(153));
    // Fills the history and reports whether the bar really stands above the plot's bottom. Each
    // clearing step below is preceded by this, since a check for emptiness would also pass on a
    // history that was never filled.
    auto filled = [&] {
        feed(efield, p, 4);
        return efield.bands().bar_height(3) > 0;
    };
    ASSERT_TRUE(filled());
    efield.reset_history();
    EXPECT_EQ(efield.bands().high_peak_height(3), BAND_EMPTY_HEIGHT);
    ASSERT_TRUE(filled());
    efield.resize_view(900, 300);
    EXPECT_EQ(efield.bands().bar_height(3), BAND_EMPTY_HEIGHT);
    ASSERT_TRUE(filled());
    // The settings handed back are the current ones: applying them clears the history even when
    // nothing changes.
    efield.apply_settings(efield.settings());
    EXPECT_EQ(efield.bands().bar_height(3), BAND_EMPTY_HEIGHT);
}

// ---------------------------------------------------------------------------------------------
// Spectral dynamic range

TEST(AnalysisSpecDyn, ASteadyBandCollapsesToItsMarks) {
    tcAnalysisSpecDyn sdr{tsAnalysisContext()};
    // -30 dB: height 95. The low peak sinks with the average while the -80 dB fill is averaged in, then
    // rises back by 5 % of its distance a frame.
    feed(sdr, band_payload(all_bands(102)), 8);
    EXPECT_LT(sdr.bands().low_peak_height(5), 0);
    // 200 frames at 5 % each leave 0.95 to the power of 200, about 0.004 %, of the distance, so
    // the low peak rounds to the same height as the level.
    feed(sdr, band_payload(all_bands(102)), 200);
    ASSERT_EQ(sdr.bands().low_peak_height(5), 95);
    ASSERT_EQ(sdr.bands().high_peak_height(5), 95);
    const QImage image = render(sdr);
    keep_png(image, "specdyn_probe_steady");
    const QRgb bar = 0xFF00AAFFu;
    // The rectangle from (x, 95) to (x + w - 1, 93), normalised, covers heights 93 .. 96.
    for (int h : {93, 94, 95, 96}) EXPECT_EQ(pixel(image, BAND5_MID, 200 - h), bar) << h;
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 97), BLACK);
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 92), BLACK);
    EXPECT_EQ(pixel(image, BAND5_LEFT, 200 - 95), BLACK) << "cut corner";
    EXPECT_EQ(pixel(image, BAND5_LEFT, 200 - 94), BLACK) << "cut corner";
    EXPECT_EQ(pixel(image, BAND5_LEFT, 200 - 93), bar);
}

TEST(AnalysisSpecDyn, AnAlternatingBandSpansItsRange) {
    tcAnalysisSpecDyn sdr{tsAnalysisContext()};
    sdr.intg_time()->set(sdr.intg_time()->value_to_step(100.0f));
    // With an integration of one frame, nothing is averaged, so the loud and quiet levels reach
    // the history unmixed. Averaging over more frames would narrow the range.
    ASSERT_EQ(sdr.integration_frames(), 1);
    const tsPayload loud = band_payload(all_bands(153));  // -20 dB: height 142
    const tsPayload quiet = band_payload(all_bands(51));  // -40 dB: height 47
    for (int i = 0; i < 10; ++i) {
        sdr.set_data(loud.data());
        sdr.set_data(quiet.data());
    }
    const QImage image = render(sdr);
    keep_png(image, "specdyn_probe_range");
    // The probes keep clear of the two levels' own heights, 47 and 142, so a peak that has drifted
    // a few pixels inwards does not fail the test.
    for (int h = 55; h <= 130; h += 5) EXPECT_EQ(pixel(image, BAND5_MID, 200 - h), 0xFF00AAFFu) << h;
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 30), BLACK);
    EXPECT_EQ(pixel(image, BAND5_MID, 200 - 160), BLACK);
    EXPECT_EQ(sdr.integration_frames(), 1);
}

// ---------------------------------------------------------------------------------------------
// All views

TEST(AnalysisViews, LayoutsFollowTheSizeDownToEachMinimum) {
    struct tsCase {
        int kind;
        int w, h;  // asked for
        int width, height, left, top, plot_width, plot_height, bottom, right;
    };
    // A requested size below a view's minimum is raised to it: 300 x 100 becomes 460 x 160 for the
    // FFT, which is 40 + 400 + 20 across. In each row, bottom is top plus plot height, such as 20
    // + 195 = 215 for the scope or 100 + 100 = 200 for the 3-D plot.
    const tsCase cases[] = {
        {ANALYSIS_KIND_FFT, 800, 240, 800, 240, 40, 20, 740, 180, 200, 800},
        {ANALYSIS_KIND_FFT, 300, 100, 460, 160, 40, 20, 400, 100, 120, 460},
        {ANALYSIS_KIND_OSCOPE, 800, 240, 800, 240, 20, 20, 760, 195, 215, 800},
        {ANALYSIS_KIND_OSCOPE, 300, 100, 340, 145, 20, 20, 300, 100, 120, 340},
        {ANALYSIS_KIND_LCLIP, 800, 240, 800, 240, 40, 20, 720, 180, 200, 800},
        {ANALYSIS_KIND_LCLIP, 300, 100, 380, 160, 40, 20, 300, 100, 120, 380},
        {ANALYSIS_KIND_EFIELD, 800, 240, 800, 240, 40, 20, 740, 180, 200, 800},
        {ANALYSIS_KIND_EFIELD, 300, 100, 460, 160, 40, 20, 400, 100, 120, 460},
        {ANALYSIS_KIND_SPECDYN, 300, 100, 460, 160, 40, 20, 400, 100, 120, 460},
        {ANALYSIS_KIND_SURFPLOT, 800, 240, 800, 240, 40, 100, 570, 100, 200, 760},
        {ANALYSIS_KIND_SURFPLOT, 800, 600, 800, 600, 40, 180, 570, 180, 360, 760},  // laid out for 400
        {ANALYSIS_KIND_SURFPLOT, 300, 100, 440, 140, 40, 50, 300, 50, 100, 400},
    };
    const tsAnalysisContext c;
    for (const tsCase& k : cases) {
        std::unique_ptr<tcAnalysisView> v;
        switch (k.kind) {
            case ANALYSIS_KIND_FFT:
                v = std::make_unique<tcAnalysisFFT>(c);
                break;
            case ANALYSIS_KIND_OSCOPE:
                v = std::make_unique<tcAnalysisOScope>(c);
                break;
            case ANALYSIS_KIND_LCLIP:
                v = std::make_unique<tcAnalysisLClip>(c);
                break;
            case ANALYSIS_KIND_EFIELD:
                v = std::make_unique<tcAnalysisEField>(c);
                break;
            case ANALYSIS_KIND_SPECDYN:
                v = std::make_unique<tcAnalysisSpecDyn>(c);
                break;
            default:
                v = std::make_unique<tcAnalysisSurfPlot>(c);
                break;
        }
        v->resize_view(k.w, k.h);
        const int got[] = {v->width(),      v->height(),      v->left(),   v->top(),
                           v->plot_width(), v->plot_height(), v->bottom(), v->right()};
        // The order must match that of the array above, since the loop compares by position and a
        // failure reports only the index.
        const int want[] = {k.width, k.height, k.left, k.top, k.plot_width, k.plot_height, k.bottom, k.right};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], want[i]) << "kind " << k.kind << " " << k.w << "x" << k.h << " field " << i;
        if (v->freq_axis()) {
            EXPECT_EQ(v->freq_axis()->length(), k.plot_width);
        }
        if (k.kind == ANALYSIS_KIND_SURFPLOT) {
            // The cast fits because the default branch is the one taken for this kind, and it
            // builds exactly this type.
            const auto* s = static_cast<tcAnalysisSurfPlot*>(v.get());
            // The stored images start at the view's origin and end at the plot's right and bottom
            // edges, so they are 760 x 200 at the default size.
            EXPECT_EQ(s->image(0).size(), QSize(k.right, k.bottom));
        }
    }
}

TEST(AnalysisViews, TheChainLabelFollowsThePanesChain) {
    int chain = 0;
    tsAnalysisContext c;
    // Captured by reference, so the assignments below change what the view gets when it asks. The
    // view is not told of a change and has to ask anew for each painting.
    c.chain = [&chain] { return chain; };
    tcAnalysisOScope scope(c);
    const QRect label(2, 240 - 22, 50, 20);
    const QImage fm = render(scope).copy(label);
    chain = 1;
    const QImage hd = render(scope).copy(label);
    EXPECT_NE(fm, hd);
    // The two labels could also differ by a blank area, so at least one pixel has to have exactly
    // the text colour.
    bool text = false;
    for (int y = 0; y < hd.height(); ++y)
        for (int x = 0; x < hd.width(); ++x) text = text || pixel(hd, x, y) == scope.text_colour();
    EXPECT_TRUE(text);
    chain = 7;
    EXPECT_EQ(render(scope).copy(label), fm) << "any chain but 1 reads FM";
}

}  // namespace
