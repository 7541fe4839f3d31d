// The views' keys in the two analysis configuration files: what an accepted dialog writes and a new view
// reads back, numbers edited by hand that must not break a view, and the band views' time values written
// as they change.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "analysis/analysis_efield.h"
#include "analysis/analysis_fft.h"
#include "analysis/analysis_lclip.h"
#include "analysis/analysis_oscope.h"
#include "analysis/analysis_spectral_dyn.h"
#include "analysis/analysis_surfplot.h"
#include "analysis/gradient.h"
#include "core/model/map_type.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/test_files.h"

// Checks how the views' settings survive the trip through the configuration files, and what a view
// makes of text it cannot use as it stands. The comparison operators serve round_trip, which
// applies a settings struct to one view, checks the keys in memory, reopens the files and compares
// the struct with what a second view loads. The remaining tests build views without files, on
// hand-written text, or on a path that cannot be written. Dialog settings go through cfg(), while
// the band views' time and peak values go through analysis(), so the two are checked separately.
bool operator==(const tsViewSettings& a, const tsViewSettings& b) {
    return std::tie(a.db_top, a.db_range, a.h_grid, a.v_grid, a.gaxis, a.gradient) ==
           std::tie(b.db_top, b.db_range, b.h_grid, b.v_grid, b.gaxis, b.gradient);
}
// The shared part is compared through the operator for tsViewSettings, and the view's own fields
// are added here. A new settings field has to be added to its operator as well, or round_trip
// would still pass when that field is lost on the way to the file.
bool operator==(const tsFFTSettings& a, const tsFFTSettings& b) {
    return a.view == b.view && a.spacing == b.spacing && a.outline == b.outline;
}
bool operator==(const tsLClipSettings& a, const tsLClipSettings& b) {
    return a.view == b.view && a.ghost == b.ghost && a.legend == b.legend;
}
bool operator==(const tsSurfPlotSettings& a, const tsSurfPlotSettings& b) {
    return a.view == b.view && a.x_shift == b.x_shift && a.y_shift == b.y_shift;
}
bool operator==(const tsEFieldSettings& a, const tsEFieldSettings& b) {
    return a.view == b.view &&
           std::tie(a.show_high_peak, a.show_low_peak, a.bar_colour, a.low_peak_colour, a.high_peak_colour) ==
               std::tie(b.show_high_peak, b.show_low_peak, b.bar_colour, b.low_peak_colour,
                        b.high_peak_colour);
}
bool operator==(const tsSpecDynSettings& a, const tsSpecDynSettings& b) {
    return a.view == b.view && a.bar_colour == b.bar_colour;
}

namespace {

// Every byte at -25 dB, bit 0 of the first cleared so the spectrum and band views take it.
tsPayload level_payload_for_file_tests() {
    // 127 is odd, so bit 0 is set in every byte; 126 differs from it in that bit alone and leaves
    // the other bits of the first byte as they were.
    tsPayload p = constant_payload(127);
    p[0] = 126;
    return p;
}

// One expected entry of the file's value map. Group and key are joined by a colon because the map
// is looked up by that joined name, unlike write_string, which takes the two apart.
struct tsKey {
    const char* key;  // "GROUP:key"
    const char* text;
};

// Applies the values as an accepted dialog would, checks the keys in memory and whether the file was
// written at once, then reads them back into a new view through the file on disk.
template <class View, class Settings>
void round_trip(const Settings& values, std::initializer_list<tsKey> keys, bool flushes) {
    // Each call starts with its own set of files, so the count of keys below covers what this one
    // view wrote and nothing from an earlier round trip.
    tcAnalysisFiles files;
    {
        // The inner block ends the first view before the files are reopened. The second view is
        // built from a fresh context, so it can match the values only by loading them.
        View view(files.context());
        view.apply_settings(values);
        // A view that flushes on accept leaves the file clean; one that does not leaves it dirty
        // until the close. The flag and the look at the disk below must agree for both kinds.
        EXPECT_EQ(files.cfg().is_dirty(), !flushes);
        for (const tsKey& k : keys)
            EXPECT_EQ(files.cfg().values().value(QLatin1String(k.key)), QLatin1String(k.text)) << k.key;
        EXPECT_EQ(files.cfg().values().size(), static_cast<int>(keys.size())) << "no other key is written";
    }
    // Until a flush nothing reaches the disk.
    EXPECT_EQ(file_bytes(files.cfg_path()) == QByteArray("<missing>"), !flushes);
    // For a view that did not flush, this is the step that brings the values to disk. Without it
    // the second view would be reading keys still held in memory.
    files.reopen();
    View again(files.context());
    EXPECT_TRUE(again.settings() == values);
}

}  // namespace

namespace {

TEST(AnalysisSettingsFile, AcceptedValuesAreWrittenUnderTheViewsKeysAndReadBack) {
    tsFFTSettings fft;
    fft.spacing = 3;
    fft.outline = true;
    fft.view.db_top = -20;
    fft.view.db_range = 25;
    fft.view.h_grid = false;
    fft.view.v_grid = true;
    fft.view.gaxis = false;
    fft.view.gradient = QStringLiteral("0,000000;1,FFFFFF");
    round_trip<tcAnalysisFFT>(fft,
                              {{"FFTPLOT:space", "3"},
                               {"FFTPLOT:oline", "1"},
                               {"FFTPLOT:db_top", "-20"},
                               {"FFTPLOT:db_range", "25"},
                               {"FFTPLOT:h_grid", "0"},
                               {"FFTPLOT:v_grid", "1"},
                               {"FFTPLOT:gaxis", "0"},
                               {"FFTPLOT:gradient", "0,000000;1,FFFFFF"}},
                              true);

    // h_grid and gaxis are not set here and have no key in the list below. The final comparison
    // still covers them, so the struct's initial values must equal what a new view takes when
    // those keys are absent. The same holds for the fields left alone in the E vs F and SDR cases.
    tsLClipSettings lclip;
    lclip.view.db_top = -10;
    lclip.view.db_range = 20;
    lclip.view.v_grid = false;
    lclip.ghost = false;
    lclip.legend = true;
    lclip.view.gradient = QStringLiteral("0.5,00FF00");
    // The last argument is false here and for the three views after it: of the five views tried,
    // the FFT view is the one whose accepted settings reach the disk at once.
    round_trip<tcAnalysisLClip>(lclip,
                                {{"LCLIP:db_top", "-10"},
                                 {"LCLIP:db_range", "20"},
                                 {"LCLIP:v_grid", "0"},
                                 {"LCLIP:fft_ghost", "0"},
                                 {"LCLIP:legend", "1"},
                                 {"LCLIP:gradient", "0.5,00FF00"}},
                                false);

    tsSurfPlotSettings surf;
    surf.x_shift = 5;
    surf.y_shift = 1;
    surf.view.db_top = 0;
    surf.view.db_range = 50;
    surf.view.v_grid = true;
    surf.view.h_grid = true;
    surf.view.gaxis = false;
    surf.view.gradient = QString();
    round_trip<tcAnalysisSurfPlot>(surf,
                                   {{"SURFPLOT:xshift", "5"},
                                    {"SURFPLOT:yshift", "1"},
                                    {"SURFPLOT:db_top", "0"},
                                    {"SURFPLOT:db_range", "50"},
                                    {"SURFPLOT:h_grid", "1"},
                                    {"SURFPLOT:v_grid", "1"},
                                    {"SURFPLOT:gaxis", "0"},
                                    {"SURFPLOT:gradient", ""}},
                                   false);

    tsEFieldSettings efield;
    efield.view.gradient = QLatin1String(SHARED_DEFAULT_GRADIENT);  // not in this dialog: stays the default
    efield.view.db_top = -6;
    efield.view.db_range = 30;
    efield.view.h_grid = false;
    efield.show_high_peak = false;
    efield.show_low_peak = true;
    efield.bar_colour = QStringLiteral("123456");
    efield.low_peak_colour = QStringLiteral("ABCDEF");
    efield.high_peak_colour = QStringLiteral("00FF00");
    round_trip<tcAnalysisEField>(efield,
                                 {{"EFIELDPLOT:db_top", "-6"},
                                  {"EFIELDPLOT:db_range", "30"},
                                  {"EFIELDPLOT:h_grid", "0"},
                                  {"EFIELDPLOT:hipkhld", "0"},
                                  {"EFIELDPLOT:lopkhld", "1"},
                                  {"EFIELDPLOT:bar_color", "123456"},
                                  {"EFIELDPLOT:lpk_color", "ABCDEF"},
                                  {"EFIELDPLOT:hpk_color", "00FF00"}},
                                 false);

    tsSpecDynSettings sdr;
    sdr.view.gradient = QLatin1String(SHARED_DEFAULT_GRADIENT);  // not in this dialog: stays the default
    sdr.view.db_top = -30;
    sdr.view.db_range = 20;
    sdr.view.h_grid = true;
    sdr.bar_colour = QStringLiteral("FF8000");
    round_trip<tcAnalysisSpecDyn>(
        sdr,
        {{"SDR:db_top", "-30"}, {"SDR:db_range", "20"}, {"SDR:h_grid", "1"}, {"SDR:bar_color", "FF8000"}},
        false);
}

TEST(AnalysisSettingsFile, AbsentKeysGiveEachViewsDefaults) {
    // A context with nothing set gives the views no file to read, so the values checked here come
    // from the code alone.
    const tsAnalysisContext none;
    struct tsCase {
        std::unique_ptr<tcAnalysisView> view;
        float top, range;
        bool h_grid, v_grid, gaxis;
    };
    // The order matters: the checks after the loop pick views by index and cast them with
    // static_cast, which does not verify the type. A case inserted in the middle must shift those
    // indices too. The bottom of each window follows from its row, for example -12 - 38 = -50 for
    // the FFT view.
    tsCase cases[] = {
        {std::make_unique<tcAnalysisFFT>(none), -12, 38, true, true, true},
        {std::make_unique<tcAnalysisOScope>(none), -6, 40, false, false, false},
        {std::make_unique<tcAnalysisEField>(none), -12, 38, true, false, false},
        {std::make_unique<tcAnalysisSurfPlot>(none), -12, 38, false, false, true},
        {std::make_unique<tcAnalysisSpecDyn>(none), -12, 38, false, false, false},
        {std::make_unique<tcAnalysisLClip>(none), -16, 12, false, true, false},
    };
    for (const tsCase& c : cases) {
        const tcAnalysisView& v = *c.view;
        EXPECT_EQ(v.db_top(), c.top) << v.group();
        EXPECT_EQ(v.db_range(), c.range) << v.group();
        EXPECT_EQ(v.db_bottom(), c.top - c.range) << v.group();
        EXPECT_EQ(v.h_grid(), c.h_grid) << v.group();
        EXPECT_EQ(v.v_grid(), c.v_grid) << v.group();
        EXPECT_EQ(v.gaxis(), c.gaxis) << v.group();
        EXPECT_EQ(v.gradient(), v.kind() == ANALYSIS_KIND_LCLIP ? QLatin1String(LCLIP_DEFAULT_GRADIENT)
                                                                : QLatin1String(SHARED_DEFAULT_GRADIENT));
    }
    const auto& fft = static_cast<const tcAnalysisFFT&>(*cases[0].view);
    EXPECT_EQ(fft.spacing(), 1);
    EXPECT_FALSE(fft.outline());
    const auto& efield = static_cast<const tcAnalysisEField&>(*cases[2].view);
    EXPECT_EQ(efield.bar_colour(), 0xFF0000FFu);
    EXPECT_EQ(efield.low_peak_colour(), 0xFF00C0FFu);
    EXPECT_EQ(efield.high_peak_colour(), 0xFFFF3333u);
    EXPECT_TRUE(efield.show_high_peak());
    EXPECT_FALSE(efield.show_low_peak());
    EXPECT_EQ(efield.peak_view()->get(), 0u);
    EXPECT_EQ(efield.integration_frames(), 3);
    EXPECT_EQ(efield.rls_rate()->get(), 10u);
    EXPECT_EQ(static_cast<const tcAnalysisSpecDyn&>(*cases[4].view).integration_frames(), 5);
    EXPECT_EQ(static_cast<const tcAnalysisSpecDyn&>(*cases[4].view).bar_colour(), 0xFF00AAFFu);
    EXPECT_EQ(static_cast<const tcAnalysisSurfPlot&>(*cases[3].view).x_shift(), 2);
    const auto& lclip = static_cast<const tcAnalysisLClip&>(*cases[5].view);
    EXPECT_TRUE(lclip.ghost());
    EXPECT_TRUE(lclip.legend());
}

TEST(AnalysisSettingsFile, HandEditedDbWindowsOutsideTheirBoundsTakeTheDefault) {
    struct tsCase {
        const char* top;
        const char* range;
        float want_top, want_range;
    };
    // The top is accepted from -1000 to 1000 and the range from 1 to 1000. A value outside is
    // replaced by the default, not moved to the nearest bound, and each of the two is judged
    // alone: "-2147483648" with "1" gives -12 and 1. Text is read as a whole number up to the
    // first character that does not fit, so "abc" is 0 and fails as a range, "nan" is 0 and passes
    // as a top, and "1e9" is 1.
    const tsCase cases[] = {
        {"-12", "0", -12, 38},          {"-12", "-5", -12, 38},       {"-12", "1001", -12, 38},
        {"-12", "999999999", -12, 38},  {"-12", "abc", -12, 38},      {"5000", "38", -12, 38},
        {"-1001", "38", -12, 38},       {"-2147483648", "1", -12, 1}, {"100", "5", 100, 5},
        {"-1000", "1000", -1000, 1000}, {"1000", "1", 1000, 1},       {"nan", "1e9", 0, 1},
    };
    for (const tsCase& c : cases) {
        tcAnalysisFiles files;
        files.cfg().write_string("FFTPLOT", "db_top", c.top);
        files.cfg().write_string("FFTPLOT", "db_range", c.range);
        tcAnalysisFFT fft(files.context());
        EXPECT_EQ(fft.db_top(), c.want_top) << c.top << " / " << c.range;
        EXPECT_EQ(fft.db_range(), c.want_range) << c.top << " / " << c.range;
        // Drawn with the window it took: a grid of at most a few hundred lines, no division by zero.
        fft.set_data(level_payload_for_file_tests().data());
        const QImage image = render(fft);
        EXPECT_EQ(image.size(), QSize(800, 240));
    }
}

TEST(AnalysisSettingsFile, HandEditedShiftsColoursAndGradientsLoadSafely) {
    struct tsShift {
        const char* text;
        int want;
    };
    // Shifts from 1 to 5 are kept, and the neighbours 0 and 6 fall back to the default 2. The two
    // extreme integers are there because a shift takes part in drawing, so each case is also fed
    // and rendered.
    for (const tsShift& c : {tsShift{"-2147483648", 2}, tsShift{"0", 2}, tsShift{"6", 2}, tsShift{"3", 3},
                             tsShift{"2147483647", 2}}) {
        tcAnalysisFiles files;
        files.cfg().write_string("SURFPLOT", "xshift", c.text);
        files.cfg().write_string("SURFPLOT", "yshift", c.text);
        tcAnalysisSurfPlot surf(files.context());
        EXPECT_EQ(surf.x_shift(), c.want) << c.text;
        EXPECT_EQ(surf.y_shift(), c.want) << c.text;
        surf.set_data(level_payload_for_file_tests().data());
        render(surf);
    }
    tcAnalysisFiles files;
    files.cfg().write_string("EFIELDPLOT", "bar_color", "zz");
    // Eight digits are more than a colour holds: the low 24 bits stay and the alpha is set to FF,
    // so 12345678 becomes FF345678. In the next line the 0x prefix is accepted and reading stops
    // at g, which leaves 1.
    files.cfg().write_string("EFIELDPLOT", "lpk_color", "12345678");
    files.cfg().write_string("EFIELDPLOT", "hpk_color", "0x1g");
    // Of the four parts, the first has no usable position, the second is empty and the third lies
    // beyond 1. Only the stop at -0 counts, and a single stop colours the whole table.
    files.cfg().write_string("EFIELDPLOT", "gradient", "nan,FF0000;;2,00FF00;-0,0000FF");
    tcAnalysisEField efield(files.context());
    EXPECT_EQ(efield.bar_colour(), 0xFF000000u) << "no digits: black";
    EXPECT_EQ(efield.low_peak_colour(), 0xFF345678u);
    EXPECT_EQ(efield.high_peak_colour(), 0xFF000001u) << "the digits before the first other character";
    EXPECT_EQ(efield.colour_table().entry(0), efield.colour_table().entry(49)) << "one usable stop: blue";
    EXPECT_EQ(efield.colour_table().entry(0), 0xFF0000FFu);
}

TEST(AnalysisSettingsFile, TimeValuesReadFromTheFileLandInsideTheirRanges) {
    struct tsCase {
        const char* intg_time;
        const char* rls_rate;
        int frames;
        uint32_t rate;
    };
    // Unlike the dB window, these values are clamped. The time is read as a floating-point number
    // and held to 100 to 1000 ms, giving 1 to 10 frames: 350 gives 3, and 1e400 overflows and ends
    // at 10. "nan" must land on the lower end, although it compares false with both bounds. The
    // rate is a whole number held to 1 to 50, so 100000 becomes 50 and "x", read as 0, becomes 1.
    const tsCase cases[] = {
        {"350", "7", 3, 7},          {"nan", "-5", 1, 1},    {"-1e308", "0", 1, 1},
        {"1e400", "100000", 10, 50}, {"1e30", "50", 10, 50}, {"abc", "2147483647", 1, 50},
        {"-inf", "1", 1, 1},         {"1000", "x", 10, 1},
    };
    for (const tsCase& c : cases) {
        tcAnalysisFiles files;
        for (const char* group : {"EFIELDPLOT", "SDR"}) {
            files.analysis().write_string(group, "intg_time", c.intg_time);
            files.analysis().write_string(group, "rls_rate", c.rls_rate);
        }
        tcAnalysisEField efield(files.context());
        tcAnalysisSpecDyn sdr(files.context());
        for (const tcAnalysisBandView* v : {static_cast<const tcAnalysisBandView*>(&efield),
                                            static_cast<const tcAnalysisBandView*>(&sdr)}) {
            EXPECT_EQ(v->integration_frames(), c.frames) << v->group() << " " << c.intg_time;
            EXPECT_EQ(v->rls_rate()->get(), c.rate) << v->group() << " " << c.rls_rate;
            const float ms = v->intg_time()->get_value();
            EXPECT_TRUE(ms >= 100.0f && ms <= 1000.0f) << ms;
        }
        // The test's own writes already make the file dirty, so the flag alone says nothing. Two
        // groups with two keys each make 4 values, and a fifth would have come from a view.
        EXPECT_FALSE(files.analysis().is_dirty() && files.analysis().values().size() > 4)
            << "reading writes nothing new";
    }
}

TEST(AnalysisSettingsFile, TimeChangesAreWrittenToTheirOwnViewsGroupAtOnce) {
    tcAnalysisFiles files;
    tcAnalysisEField efield(files.context());
    tcAnalysisSpecDyn sdr(files.context());
    EXPECT_TRUE(files.analysis().values().isEmpty()) << "loading writes nothing";

    EXPECT_EQ(sdr.intg_time()->current_text(), tcString("500.0 mS"));
    // Changing one value writes the view's whole group: the integration time appears in the file
    // too, although only the release rate was touched.
    sdr.rls_rate()->set(20);
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("SDR:rls_rate")), QStringLiteral("20"));
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("SDR:intg_time")), QStringLiteral("500.000000"));
    EXPECT_FALSE(files.analysis().values().contains(QStringLiteral("EFIELDPLOT:rls_rate")));

    // The control is set by step number, not by milliseconds, so the time has to go through
    // value_to_step first. At 1000 ms the text changes its unit from mS to S.
    efield.intg_time()->set(efield.intg_time()->value_to_step(1000.0f));
    EXPECT_EQ(efield.intg_time()->current_text(), tcString("1.000 S "));
    EXPECT_EQ(efield.integration_frames(), 10);
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("EFIELDPLOT:intg_time")),
              QStringLiteral("1000.000000"));
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("EFIELDPLOT:peak_hold")), QStringLiteral("0"));
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("EFIELDPLOT:rls_rate")), QStringLiteral("10"));
    efield.intg_time()->set(efield.intg_time()->value_to_step(100.0f));
    EXPECT_EQ(efield.integration_frames(), 1);

    // The peak view clears the history, either way.
    const tsPayload p = band_payload(all_bands(153));
    for (int i = 0; i < 3; ++i) efield.set_data(p.data());
    // Makes sure the bars stand above the plot's bottom before the switch, since otherwise finding
    // them empty afterwards would prove nothing.
    ASSERT_GT(efield.bands().bar_height(0), 0);
    efield.peak_view()->set(1);
    EXPECT_EQ(efield.bands().bar_height(0), BAND_EMPTY_HEIGHT);
    EXPECT_EQ(files.analysis().values().value(QStringLiteral("EFIELDPLOT:peak_hold")), QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) efield.set_data(p.data());
    efield.peak_view()->set(0);
    EXPECT_EQ(efield.bands().bar_height(0), BAND_EMPTY_HEIGHT);

    // Nothing is flushed by a change; the file's close writes it, and a new view reads it back.
    EXPECT_TRUE(files.analysis().is_dirty());
    files.reopen();
    tcAnalysisEField again(files.context());
    // The integration time was set twice, to 1000 ms and then to 100 ms; 1 frame shows that the
    // later value is the one saved.
    EXPECT_EQ(again.integration_frames(), 1);
    EXPECT_EQ(again.peak_view()->get(), 0u);
    tcAnalysisSpecDyn sdr_again(files.context());
    EXPECT_EQ(sdr_again.rls_rate()->get(), 20u);
}

TEST(AnalysisSettingsFile, AFailedFlushKeepsTheValuesInForceAndTheFileDirty) {
    // The folder does not exist, so the flush cannot create the file. The FFT view is used because
    // its apply_settings flushes at once and so meets the failure during the call. The file object
    // is declared before the view and therefore outlives it, as the context holds just its
    // address.
    tcIniFile cfg(QStringLiteral("/nonexistent-folder/kr770xmavo_analysis_cfg.ini"), tcIniFile::KIND_XML);
    tsAnalysisContext c;
    c.cfg_ini = &cfg;
    tcAnalysisFFT fft(c);
    tsFFTSettings s = fft.settings();
    s.spacing = 4;
    fft.apply_settings(s);
    EXPECT_EQ(fft.spacing(), 4);
    EXPECT_TRUE(cfg.is_dirty()) << "the next flush or the close tries again";
    EXPECT_FALSE(cfg.error_text().isEmpty());
}

}  // namespace
