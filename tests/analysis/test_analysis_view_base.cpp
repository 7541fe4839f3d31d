// The shared conversions of the analysis views: level bytes and dB values to heights, the colour table and
// the colour of a height, gradient texts, the point-by-point colour line and the spectrum columns.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "analysis/analysis_view.h"
#include "analysis/gradient.h"

namespace {

// A bare view whose dB window, plot height and gradient a test sets directly.
class tcProbeView : public tcAnalysisView {
  public:
    tcProbeView(float db_top, float db_range, int plot_height,
                const QString& gradient = QLatin1String(SHARED_DEFAULT_GRADIENT))
        : tcAnalysisView(tsAnalysisContext(), "PROBE", 0) {
        set_size(100, plot_height);
        set_db_window(db_top, db_range);
        set_gradient(gradient);
    }
    void set_data(const uint8_t*) override {}
    void resize_view(int, int) override {}
    void paint(QPainter&, const QRect&) override {}
    using tcAnalysisView::draw_colour_line;
};

int brightness(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) / 3; }

TEST(AnalysisViewBase, LevelBytesMapToHeightsInsideTheDbWindow) {
    struct tsCase {
        float top, range;
        int plot_height;
        uint8_t level;
        int h;
    };
    // Worked by hand: v = (b / 255 - 1) x 50 held to the window, h = ph - trunc((top - v) / range x ph + .5).
    const tsCase cases[] = {
        {-12, 38, 180, 255, 180},  // 0 dB is above the top: the full height
        {-12, 38, 180, 0, 0},      // -50 dB is the bottom
        {-12, 38, 180, 127, 118},  // -25.1 dB: 13.1 / 38 x 180 = 62.04
        {-12, 38, 100, 127, 66},   // the same level on a plot 100 high: 0.655 of it
        {-12, 38, 180, 102, 95},   // -30 dB exactly: 18 / 38 x 180 = 85.26
        {-16, 12, 180, 150, 111},  // -20.59 dB in the L-Clip window: 4.59 / 12 x 180 = 68.8
        {-16, 12, 180, 200, 180},  // -10.8 dB lies above -16: held to the top
        {-16, 12, 180, 100, 0},    // -30.4 dB lies below -28: held to the bottom
        {-6, 40, 195, 204, 175},   // -10 dB on the scope defaults: 4 / 40 x 195 = 19.5 rounds to 20
    };
    for (const tsCase& c : cases) {
        tcProbeView view(c.top, c.range, c.plot_height);
        EXPECT_EQ(view.level_to_y(c.level), c.h) << "top " << c.top << " range " << c.range << " height "
                                                 << c.plot_height << " byte " << int(c.level);
    }
    // The 0.655 of the plot height that -25.1 dB stands for.
    tcProbeView tall(-12, 38, 1000);
    EXPECT_NEAR(tall.level_to_y(127) / 1000.0, 0.655, 0.001);
}

TEST(AnalysisViewBase, WholeDbValuesMapToHeightsThatAreNotHeld) {
    tcProbeView view(-12, 38, 180);
    const std::pair<int, int> cases[] = {
        {-12, 180}, {-18, 152}, {-24, 123}, {-30, 95}, {-36, 66}, {-42, 38}, {-48, 9}, {-54, -19}, {0, 236},
    };
    for (const auto& c : cases) EXPECT_EQ(view.db_to_y(c.first), c.second) << c.first << " dB";
}

TEST(AnalysisViewBase, ColourTableRunsFromTheGradientTopToItsBottom) {
    tcProbeView view(-12, 38, 180, QStringLiteral("0.00,000000;1.00,FFFFFF"));
    const tcColourTable& t = view.colour_table();
    EXPECT_GT(brightness(t.entry(0)), 240);
    EXPECT_LT(brightness(t.entry(49)), 15);
    for (int i = 1; i < COLOUR_TABLE_SIZE; ++i) EXPECT_LE(brightness(t.entry(i)), brightness(t.entry(i - 1)));

    // Heights to indexes: the top is 0, the bottom 49, and what lies outside the plot takes the nearer end.
    const std::pair<int, int> heights[] = {
        {180, 0}, {0, 49}, {-1, 49}, {-1000, 49}, {181, 0}, {100000, 0}, {90, 24}, {179, 0}, {1, 49}, {4, 48},
    };
    for (const auto& h : heights) {
        EXPECT_EQ(view.colour_index_at(h.first), h.second) << "height " << h.first;
        EXPECT_EQ(view.colour_at(h.first), t.entry(h.second)) << "height " << h.first;
    }
    EXPECT_EQ(tcColourTable::index_at(5, 0), 49) << "a plot without height";
}

TEST(AnalysisViewBase, GradientTextsParseLocaleFreeAndSkipWhatIsNoStop) {
    struct tsCase {
        const char* text;
        std::vector<std::pair<double, QRgb>> stops;
    };
    const tsCase cases[] = {
        {"0.00,660099;1.00,FF0000", {{0.0, 0xFF660099u}, {1.0, 0xFFFF0000u}}},
        {"0.00,660099;1.00,FF0000;", {{0.0, 0xFF660099u}, {1.0, 0xFFFF0000u}}},  // the empty last piece
        {"", {}},
        {";", {}},
        {"0.5,00FF00;garbage;0.2,,1;;0.7", {{0.5, 0xFF00FF00u}}},
        {"nan,FF0000;inf,00FF00;-0.1,0000FF;1.5,FFFFFF;0.3,123456", {{0.3, 0xFF123456u}}},
        {"0.5,zz;0.6,12G4;0.7,0x00ff00", {{0.5, 0xFF000000u}, {0.6, 0xFF000012u}, {0.7, 0xFF00FF00u}}},
        {"x,FF0000", {{0.0, 0xFFFF0000u}}},       // no number reads as 0
        {"0.25,1234567", {{0.25, 0xFF234567u}}},  // the low 24 bits make the colour
    };
    for (const tsCase& c : cases) {
        const std::vector<tsGradientStop> stops = parse_gradient_stops(QLatin1String(c.text));
        ASSERT_EQ(stops.size(), c.stops.size()) << c.text;
        for (size_t i = 0; i < stops.size(); ++i) {
            EXPECT_DOUBLE_EQ(stops[i].position, c.stops[i].first) << c.text;
            EXPECT_EQ(stops[i].colour, c.stops[i].second) << c.text;
        }
    }
}

// Switches LC_NUMERIC to a locale with a decimal comma: an installed one, or else one compiled for this
// test into a private folder. False when neither is possible.
bool switch_to_comma_locale(QTemporaryDir& folder) {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
        if (setlocale(LC_NUMERIC, name)) return true;
    if (!folder.isValid()) return false;
    const QString target = folder.filePath(QStringLiteral("de_DE.UTF-8"));
    if (QProcess::execute(QStringLiteral("localedef"),
                          {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), target}) != 0)
        return false;
    qputenv("LOCPATH", QFile::encodeName(folder.path()));
    return setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
}

TEST(AnalysisViewBase, GradientPositionsReadTheSameInACommaLocale) {
    QTemporaryDir folder;
    const bool switched = switch_to_comma_locale(folder);
    std::vector<tsGradientStop> stops;
    double library_reads = 0.0;
    if (switched) {
        stops = parse_gradient_stops(QStringLiteral("0.25,FF0000;0,5,00FF00"));
        library_reads = std::strtod("0.25", nullptr);
    }
    setlocale(LC_NUMERIC, "C");
    qunsetenv("LOCPATH");
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma can be had here";
    EXPECT_DOUBLE_EQ(library_reads, 0.0) << "the locale really reads a point as the end of the number";
    ASSERT_EQ(stops.size(), 1u) << "the comma form is no stop";
    EXPECT_DOUBLE_EQ(stops[0].position, 0.25);
}

TEST(AnalysisViewBase, FillStopsFallBackForEmptyAndUnusableTexts) {
    const QGradientStops built_in = gradient_stops(QString());
    ASSERT_EQ(built_in.size(), 5);
    EXPECT_EQ(built_in[0].second.rgb(), 0xFF000040u);
    EXPECT_EQ(built_in[4].second.rgb(), 0xFFFF0000u);
    const QGradientStops none = gradient_stops(QStringLiteral(";junk"));
    ASSERT_EQ(none.size(), 2);
    EXPECT_EQ(none[0].second.rgb(), 0xFF000000u);
    EXPECT_EQ(none[1].second.rgb(), 0xFFFFFFFFu);
    // A later stop at the same position replaces the earlier one; the stops come ordered by position.
    const QGradientStops same = gradient_stops(QStringLiteral("1,FFFFFF;0.5,FF0000;0.5,00FF00;0,000000"));
    ASSERT_EQ(same.size(), 3);
    EXPECT_DOUBLE_EQ(same[1].first, 0.5);
    EXPECT_EQ(same[1].second.rgb(), 0xFF00FF00u);
}

TEST(AnalysisViewBase, FillDirectionsPutPositionZeroWhereTheyName) {
    struct tsCase {
        int direction;
        int zero_x, zero_y;  // where black (position 0) lies
        int one_x, one_y;    // where white (position 1) lies
    };
    const tsCase cases[] = {
        {GRADIENT_BOTTOM_TO_TOP, 5, 49, 5, 0},
        {GRADIENT_TOP_TO_BOTTOM, 5, 0, 5, 49},
        {GRADIENT_RIGHT_TO_LEFT, 49, 5, 0, 5},
        {GRADIENT_LEFT_TO_RIGHT, 0, 5, 49, 5},
        {17, 5, 49, 5, 0},  // any other number fills bottom to top
    };
    for (const tsCase& c : cases) {
        QImage image(50, 50, QImage::Format_RGB32);
        image.fill(0xFF808080u);
        fill_gradient(image, QStringLiteral("0,000000;1,FFFFFF"), c.direction);
        EXPECT_LT(brightness(image.pixel(c.zero_x, c.zero_y)), 10) << "direction " << c.direction;
        EXPECT_GT(brightness(image.pixel(c.one_x, c.one_y)), 245) << "direction " << c.direction;
    }
}

TEST(AnalysisViewBase, ColourLinesSetOnePointPerStepRoundedHalfAwayFromZero) {
    using tsPoints = std::set<std::pair<int, int>>;
    struct tsCase {
        int x1, y1, x2, y2;
        tsPoints points;  // (x, height), the end point never among them
    };
    const tsCase cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}},          // y = x / 2: 0.5 and 1.5 round up
        {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}}},          // backwards
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}}},                  // steep: x = y / 3
        {3, 0, 0, -3, {{3, 0}, {2, -1}, {1, -2}}},               // falling below the origin
        {0, 0, -4, -2, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}},  // -0.5 and -1.5 round away from zero
        {2, 2, 2, 2, {}},                                        // no length, no point
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
    };
    for (const tsCase& c : cases) {
        tcProbeView view(-12, 38, 20, QStringLiteral("0,FFFFFF;1,FFFFFF"));
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(0xFF000000u);
        QPainter painter(&image);
        view.draw_colour_line(painter, 20, 20, c.x1, c.y1, c.x2, c.y2);
        painter.end();
        tsPoints lit;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if ((image.pixel(x, y) & 0xFFFFFFu) != 0) lit.insert({x - 20, 20 - y});
        EXPECT_EQ(lit, c.points) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST(AnalysisViewBase, ColourLinePointsTakeTheColourOfTheirHeight) {
    tcProbeView view(-12, 38, 50, QStringLiteral("0,0000FF;0.49,0000FF;0.51,FF0000;1,FF0000"));
    QImage image(20, 60, QImage::Format_RGB32);
    image.fill(0xFF000000u);
    QPainter painter(&image);
    view.draw_colour_line(painter, 5, 55, 0, 0, 0, 50);
    painter.end();
    EXPECT_EQ(image.pixel(5, 55) | 0xFF000000u, view.colour_at(0));
    EXPECT_EQ(image.pixel(5, 6) | 0xFF000000u, view.colour_at(49));
    EXPECT_EQ(qBlue(image.pixel(5, 54)), 255) << "the bottom half is blue";
    EXPECT_EQ(qRed(image.pixel(5, 10)), 255) << "the top half is red";
}

TEST(AnalysisViewBase, SpectrumColumnsSpreadThe500BytesOverThePlot) {
    const std::vector<uint16_t> c740 = analysis_spectrum_columns(740);
    ASSERT_EQ(c740.size(), 741u);
    EXPECT_EQ(c740[0], 0);
    EXPECT_EQ(c740[1], 1);  // 0.676 rounds to 1
    EXPECT_EQ(c740[2], 1);  // 1.351
    EXPECT_EQ(c740[3], 2);  // 2.027
    EXPECT_EQ(c740[370], 250);
    EXPECT_EQ(c740[740], 499);  // 500 is held to the last byte
    for (size_t i = 1; i < c740.size(); ++i) EXPECT_LE(c740[i - 1], c740[i]);

    const std::vector<uint16_t> c1000 = analysis_spectrum_columns(1000);
    EXPECT_EQ(c1000[1], 1);  // 0.5 rounds up
    EXPECT_EQ(c1000[999], 499);
    EXPECT_EQ(c1000[1000], 499);
    EXPECT_TRUE(analysis_spectrum_columns(0).empty());
    EXPECT_TRUE(analysis_spectrum_columns(-5).empty());
}

}  // namespace
