// One meter bar: the byte-to-pixel tables, what a level and a peak light, LED separators, the gradient
// pictures, and repaints only when the bytes change.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <cstdlib>
#include <memory>

#include "analysis/bar_widget.h"
#include "tests/analysis/meters_fixture.h"

namespace {

std::unique_ptr<tcBarWidget> flat_bar(int type, bool horizontal, int w, int h, int leds = 0) {
    return std::make_unique<tcBarWidget>(type, horizontal, leds, lit_stops(), unlit_stops(),
                                         QRect(0, 0, w, h), nullptr);
}

// Lit columns of row y (horizontal bars) or lit rows of column x (vertical bars), and the span they cover.
struct tsLit {
    int count = 0;
    int first = -1;
    int last = -1;
};

tsLit lit_along(const QImage& image, bool horizontal, int across) {
    tsLit lit;
    const int n = horizontal ? image.width() : image.height();
    for (int i = 0; i < n; ++i) {
        const QRgb p = horizontal ? pixel(image, i, across) : pixel(image, across, i);
        if (p != LIT) {
            EXPECT_EQ(p, UNLIT) << "at " << i;
            continue;
        }
        if (lit.first < 0) lit.first = i;
        lit.last = i;
        ++lit.count;
    }
    return lit;
}

TEST(BarWidget, ALevelBarLightsItsLengthFromTheLeftByTheQuarterDbTable) {
    // VU 40 dB, 401 px: d = (255 - b) / 4 / 40 of the span below the top.
    const struct {
        uint8_t level;
        int lit;
    } rows[] = {{255, 401}, {215, 301}, {175, 201}, {95, 1}, {94, 0}, {0, 0}};
    auto bar = flat_bar(BAR_VU40, true, 401, 8);
    for (const auto& row : rows) {
        bar->set_level(row.level, row.level);
        const QImage image = grab_image(*bar);
        for (int y : {0, 7}) {
            const tsLit lit = lit_along(image, true, y);
            EXPECT_EQ(lit.count, row.lit) << int(row.level);
            if (row.lit > 0) {
                EXPECT_EQ(lit.first, 0) << int(row.level);
            }
        }
    }
    EXPECT_EQ(bar->position_of_db(0), 401);
    EXPECT_EQ(bar->position_of_db(-10), 301);
    EXPECT_EQ(bar->position_of_db(-40), 1);
}

TEST(BarWidget, AGainReductionBarLightsFromTheTopAndAReductionPastTheSpanFillsIt) {
    const struct {
        uint8_t level;
        int lit_rows;
    } rows[] = {{255, 0}, {243, 20}, {195, 100}, {135, 101}, {0, 101}};
    auto bar = flat_bar(BAR_GR15, false, 6, 101);
    for (const auto& row : rows) {
        bar->set_level(row.level, 255);
        const tsLit lit = lit_along(grab_image(*bar), false, 3);
        EXPECT_EQ(lit.count, row.lit_rows) << int(row.level);
        if (row.lit_rows > 0) {
            EXPECT_EQ(lit.first, 0) << int(row.level);
        }
    }
}

TEST(BarWidget, OrientationsAndKindsFillFromTheirOwnEnds) {
    // Half of a 30 dB span (-15 dB, byte 195) on bars 101 long: 51 pixels lit.
    const struct {
        int type;
        bool horizontal;
        int first, last;
    } rows[] = {
        {BAR_VU30, true, 0, 50},     // from the left
        {BAR_VU30, false, 50, 100},  // from the bottom
        {BAR_GR30, true, 51, 100},   // from the right
        {BAR_GR30, false, 0, 49},    // from the top
    };
    for (const auto& row : rows) {
        auto bar = row.horizontal ? flat_bar(row.type, true, 101, 4) : flat_bar(row.type, false, 4, 101);
        bar->set_level(195, bar_is_gain_reduction(row.type) ? 255 : 195);
        const tsLit lit = lit_along(grab_image(*bar), row.horizontal, 2);
        EXPECT_EQ(lit.first, row.first) << row.type << " " << row.horizontal;
        EXPECT_EQ(lit.last, row.last) << row.type << " " << row.horizontal;
    }
    // Unknown types are VU 30 dB bars.
    EXPECT_EQ(bar_type_checked(9), BAR_VU30);
    EXPECT_EQ(bar_type_checked(-1), BAR_VU30);
    EXPECT_EQ(bar_span_db(12), 30);
}

TEST(BarWidget, PeakMarkersShowOnlyWhereTheyMeanSomething) {
    const struct {
        int type;
        uint8_t level, peak;
        bool marker;
    } rows[] = {
        {BAR_VU40, 200, 200, false}, {BAR_VU40, 200, 255, false}, {BAR_VU40, 200, 220, true},
        {BAR_GR15, 240, 250, false}, {BAR_GR15, 240, 240, false}, {BAR_GR15, 240, 230, true},
    };
    for (const auto& row : rows) {
        const bool gr = bar_is_gain_reduction(row.type);
        auto bar = gr ? flat_bar(row.type, false, 10, 170) : flat_bar(row.type, true, 680, 13);
        bar->set_level(row.level, row.level);
        const int without = lit_along(grab_image(*bar), !gr, gr ? 5 : 6).count;
        bar->set_level(row.level, row.peak);
        const tsLit with = lit_along(grab_image(*bar), !gr, gr ? 5 : 6);
        EXPECT_EQ(with.count > without, row.marker)
            << row.type << " " << int(row.level) << " " << int(row.peak);
        if (row.marker) {
            EXPECT_EQ(with.count - without, bar->peak_thickness());
        }
    }
}

TEST(BarWidget, NoLevelOrPeakEverReachesOutsideTheBar) {
    // Every pair of bytes on every type in both directions: peaks near either end and levels past the span
    // are held to the bar.
    for (int type = 0; type <= 8; ++type) {
        for (bool horizontal : {true, false}) {
            auto bar = horizontal ? flat_bar(type, true, 57, 5) : flat_bar(type, false, 5, 57);
            const QRect whole(0, 0, bar->bar_width(), bar->bar_height());
            for (int level = 0; level < 256; ++level) {
                for (int peak = 0; peak < 256; ++peak) {
                    bar->set_level(uint8_t(level), uint8_t(peak));
                    const QRect lit = bar->lit_part();
                    const QRect mark = bar->peak_part();
                    if (!lit.isEmpty() && !whole.contains(lit))
                        FAIL() << type << horizontal << " level " << level << " lights outside";
                    if (!mark.isEmpty() && !whole.contains(mark))
                        FAIL() << type << horizontal << " peak " << peak << " marks outside";
                }
            }
        }
    }
}

TEST(BarWidget, LedSeparatorsAppearOnlyWhenTheLedsAreFarEnoughApart) {
    auto count_lines = [](const tcBarWidget& bar, std::vector<int>* at) {
        int lines = 0;
        for (int x = 0; x < bar.bar_width(); ++x) {
            const bool in_lit = pixel(bar.lit_picture(), x, 1) == BAR_LED_LINE_COLOUR;
            const bool in_unlit = pixel(bar.unlit_picture(), x, 1) == BAR_LED_LINE_COLOUR;
            EXPECT_EQ(in_lit, in_unlit) << x;
            if (in_lit) {
                ++lines;
                if (at) at->push_back(x);
            }
        }
        return lines;
    };
    std::vector<int> at;
    EXPECT_EQ(count_lines(*flat_bar(BAR_VU40, true, 100, 3, 20), &at), 19);
    std::vector<int> expected;
    for (int i = 1; i < 20; ++i) expected.push_back(5 * i);
    EXPECT_EQ(at, expected);
    EXPECT_EQ(count_lines(*flat_bar(BAR_VU40, true, 100, 3, 30), nullptr), 0);   // 3.33 px apart
    EXPECT_EQ(count_lines(*flat_bar(BAR_VU40, true, 100, 3, 25), nullptr), 24);  // exactly 4 px
    EXPECT_EQ(count_lines(*flat_bar(BAR_VU40, true, 100, 3, 1), nullptr), 0);
    EXPECT_EQ(count_lines(*flat_bar(BAR_VU40, true, 100, 3, -5), nullptr), 0);
    // New settings redraw the pictures.
    auto bar = flat_bar(BAR_VU40, true, 100, 3, 0);
    bar->make_pictures(lit_stops(), unlit_stops(), 10);
    EXPECT_EQ(count_lines(*bar, nullptr), 9);
}

// Pixel centres lie half a pixel inside the gradient's ends: a colour within a few steps per channel.
::testing::AssertionResult near(QRgb actual, QRgb expected) {
    for (int shift : {0, 8, 16}) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 8)
            return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
    return ::testing::AssertionSuccess();
}

TEST(BarWidget, GradientTextsFillThePicturesAndBadStopsAreSkipped) {
    // An empty text: the five built-in stops, dark blue at the start, red at the end.
    tcBarWidget empty(BAR_VU40, true, 0, QString(), QString(), QRect(0, 0, 201, 2), nullptr);
    EXPECT_TRUE(near(pixel(empty.lit_picture(), 0, 0), 0xFF000040u));
    EXPECT_TRUE(near(pixel(empty.lit_picture(), 200, 0), 0xFFFF0000u));
    // Stops that are no finite fraction, or not two parts, are left out: the bar stays green throughout.
    tcBarWidget bad(BAR_VU40, true, 0,
                    QStringLiteral("nan,FF0000;inf,FF0000;0.5;0,00FF00;1,00FF00;0.2,FF,00"), QString(),
                    QRect(0, 0, 201, 2), nullptr);
    for (int x = 0; x < 201; x += 20) EXPECT_EQ(pixel(bad.lit_picture(), x, 0), 0xFF00FF00u) << x;
    // A gain-reduction bar starts its gradient at the top.
    tcBarWidget gr(BAR_GR15, false, 0, QStringLiteral("0,FFFFFF;1,000000"), QString(), QRect(0, 0, 2, 101),
                   nullptr);
    EXPECT_TRUE(near(pixel(gr.lit_picture(), 0, 0), 0xFFFFFFFFu));
    EXPECT_TRUE(near(pixel(gr.lit_picture(), 0, 100), 0xFF000000u));
}

// Counts the paint events a widget receives.
class tcPaintCounter : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
    int paints = 0;
};

TEST(BarWidget, ABarRepaintsOnlyWhenItsBytesChangeAndPaintsOpaque) {
    QWidget panel;
    panel.resize(300, 50);
    auto* bar =
        new tcBarWidget(BAR_VU40, true, 0, lit_stops(), unlit_stops(), QRect(10, 10, 200, 10), &panel);
    panel.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->testAttribute(Qt::WA_OpaquePaintEvent));
    tcPaintCounter counter;
    bar->installEventFilter(&counter);
    const struct {
        uint8_t level, peak;
        bool repaint;
    } steps[] = {{0, 0, false}, {100, 0, true}, {100, 0, false}, {100, 120, true}, {100, 120, false}};
    for (const auto& s : steps) {
        const int before = counter.paints;
        bar->set_level(s.level, s.peak);
        QCoreApplication::processEvents();
        EXPECT_EQ(counter.paints > before, s.repaint) << int(s.level) << " " << int(s.peak);
    }
}

}  // namespace
