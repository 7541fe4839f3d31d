// Skin meters: the rows and columns a level byte lights in vertical and horizontal VU styles, the
// gain-reduction sections, peak markers, over indicators, channel positions and count, scale labels, and
// strips of the wrong section count.
#include <gtest/gtest.h>

#include "kind_fixtures.h"
#include "skin/gui_meter.h"

namespace {

// Bar sections: VU30 draws the level from section 0 and the rest from section 1; a channel that is not
// active draws its level from section 1. Gain reduction: section 4 the reduction, 5 the rest.
constexpr QRgb LIT = 0xFF00FF00u, EMPTY = 0xFF004000u, VU60_LIT = 0xFF00FFFFu, VU60_EMPTY = 0xFF004040u,
               REDUCTION = 0xFFFF8000u, REST = 0xFF402000u;
const std::vector<QRgb> BAR = {LIT, EMPTY, VU60_LIT, VU60_EMPTY, REDUCTION, REST};

class Meter : public KindTest {
  protected:
    tcGuiMeter* meter(const QByteArray& type, const QByteArray& more = "", bool horizontal = false) {
        const QByteArray bar = horizontal ? strip("BAR", BAR, 101, 8) : strip("BAR", BAR, 8, 101);
        load(bar +
                 strip("OVR", {0xFFFF0000u, 0xFF400000u, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u},
                       8, 4) +
                 "<meter id=\"M\"><position x=\"10\" y=\"10\"/><bitmap bar=\"BAR\" ovr=\"OVR\"/><type " +
                 type + "/>" + more + "</meter>",
             false);
        return object<tcGuiMeter>("M");
    }
    // The colour of each row of channel 0's bar (vertical) or each column (horizontal).
    std::vector<QRgb> bar_pixels(bool horizontal = false) {
        const QImage out = render(QSize(300, 300));
        std::vector<QRgb> line;
        for (int i = 0; i < 101; ++i)
            line.push_back(horizontal ? out.pixel(10 + i, 14) : out.pixel(14, 10 + i));
        return line;
    }
    // Rows from..to (inclusive) of that colour, and nothing else of it.
    static std::vector<QRgb> runs(std::initializer_list<std::pair<int, QRgb>> starts) {
        std::vector<QRgb> line(101);
        auto it = starts.begin();
        for (int i = 0; i < 101; ++i) {
            auto next = it + 1;
            if (next != starts.end() && i >= next->first) it = next;
            line[static_cast<size_t>(i)] = it->second;
        }
        return line;
    }
};

}  // namespace

TEST_F(Meter, VerticalVuRowsForLevelBytes) {
    tcGuiMeter* m = meter(R"(style="VU30")");
    EXPECT_EQ(m->bar_length(), 101);
    const struct {
        uint8_t level;
        std::vector<QRgb> rows;
    } cases[] = {
        {255, runs({{0, LIT}})},
        {215, runs({{0, EMPTY}, {33, LIT}})},   // -10 dB: the top 33 px empty
        {135, runs({{0, EMPTY}, {100, LIT}})},  // -30 dB: only the last row
        {0, runs({{0, EMPTY}})},                // below the span
    };
    for (const auto& c : cases) {
        m->set_channel(0, c.level, 255, false);
        EXPECT_EQ(bar_pixels(), c.rows) << int(c.level);
    }
    // Other spans use other sections and tables: VU60 at -30 dB is half way.
    m = meter(R"(style="VU60")");
    m->set_channel(0, 135, 255, false);
    EXPECT_EQ(bar_pixels(), runs({{0, VU60_EMPTY}, {50, VU60_LIT}}));
    // A channel that is not active shows its level unlit.
    m->set_active(0, false);
    EXPECT_EQ(bar_pixels(), runs({{0, VU60_EMPTY}}));
}

TEST_F(Meter, HorizontalVuColumnsFromTheLeft) {
    tcGuiMeter* m = meter(R"(style="VUFS30" vertical="0" channels="1")", "", true);
    EXPECT_EQ(m->bar_width(), 101);
    m->set_channel(0, 215, 255, false);
    EXPECT_EQ(bar_pixels(true), runs({{0, LIT}, {68, EMPTY}}));
    m->set_channel(0, 255, 255, false);
    EXPECT_EQ(bar_pixels(true), runs({{0, LIT}}));
    m->set_channel(0, 100, 255, false);
    EXPECT_EQ(bar_pixels(true), runs({{0, EMPTY}}));
}

TEST_F(Meter, GainReductionAndPeakMarkers) {
    tcGuiMeter* m = meter(R"(style="GR20")");
    m->set_channel(0, 255, 215, false);  // no reduction; a peak, which gain reduction never draws
    EXPECT_EQ(bar_pixels(), runs({{0, REST}}));
    m->set_channel(0, 215, 215, false);  // 10 of 20 dB
    EXPECT_EQ(bar_pixels(), runs({{0, REDUCTION}, {50, REST}}));
    m->set_active(0, false);
    EXPECT_EQ(bar_pixels(), runs({{0, REST}}));

    m = meter(R"(style="VU30")");
    m->set_channel(0, 135, 215, false);
    EXPECT_EQ(bar_pixels(), runs({{0, EMPTY}, {33, LIT}, {38, EMPTY}, {100, LIT}}));
    m->set_channel(0, 135, 255, false);
    EXPECT_EQ(bar_pixels(), runs({{0, EMPTY}, {100, LIT}}));
}

TEST_F(Meter, ChannelsPositionsAndOverIndicators) {
    tcGuiMeter* m =
        meter(R"(style="VU30" clip="1")",
              R"(<barpos ch="1" x="40" y="5" ovrx="40" ovry="120"/><barpos x="99"/><barpos ch="7" x="99"/>)");
    EXPECT_EQ(m->channel_position(0).x, 0);  // untouched: 10 x channel
    EXPECT_EQ(m->channel_position(1).x, 40);
    EXPECT_EQ(m->channel_position(1).over_y, 120);
    m->set_channel(1, 255, 255, true);
    QImage out = render(QSize(300, 300));
    EXPECT_EQ(out.pixel(54, 20), LIT);           // channel 1's bar at (10 + 40, 10 + 5)
    EXPECT_EQ(out.pixel(54, 132), 0xFFFF0000u);  // its over indicator lit
    EXPECT_EQ(out.pixel(14, 11), 0xFF400000u);   // channel 0's at its default place, off
    m->set_active(1, false);
    EXPECT_EQ(render(QSize(300, 300)).pixel(54, 132), 0xFF400000u);

    // Three channels are more than a meter has.
    m = meter(R"(style="VU30" channels="3")", "", false);
    EXPECT_EQ(m->channel_count(), 2);
    int reported = 0;
    for (const std::string& r : bench->reports)
        if (r == "ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()") ++reported;
    EXPECT_EQ(reported, 1);
    bench->reports.clear();
    const struct {
        const char* channels;
        int count;
    } counts[] = {{"1", 1}, {"0", 0}, {"2", 2}, {"-4", 2}};
    for (const auto& c : counts) {
        m = meter(QByteArray("style=\"VU30\" channels=\"") + c.channels + "\"");
        EXPECT_EQ(m->channel_count(), c.count) << c.channels;
    }
}

TEST_F(Meter, ScaleLabelsOnlyWhenPlacedAndStripsOfTheWrongCount) {
    tcGuiMeter* m = meter(R"(style="VU30" ticks="1")");
    m->set_channel(0, 0, 255, false);
    m->set_channel(1, 0, 255, false);
    const QImage without = render(QSize(300, 300));
    EXPECT_FALSE(m->labels_placed());
    m = meter(R"(style="VU30" ticks="1")", R"(<text x="60" color="FFFFFF"/>)");
    m->set_channel(0, 0, 255, false);
    m->set_channel(1, 0, 255, false);
    const QImage with = render(QSize(300, 300));
    EXPECT_TRUE(m->labels_placed());
    const QRect labels = ink_rect(with.copy(40, 0, 100, 300), BACKGROUND);
    ASSERT_FALSE(labels.isNull());
    EXPECT_TRUE(ink_rect(without.copy(40, 0, 100, 300), BACKGROUND).isNull());
    // Eleven labels spread over the bar's length, centred on x 10 + 60.
    EXPECT_LE(labels.top(), 10);
    EXPECT_GE(labels.bottom(), 105);
    EXPECT_NEAR((labels.left() + labels.right()) / 2.0 + 40, 70, 3);
    m->set_scale_hidden(true);
    EXPECT_TRUE(ink_rect(render(QSize(300, 300)).copy(40, 0, 100, 300), BACKGROUND).isNull());

    // A bar strip of five sections is reported and still drawn.
    load(strip("FIVE", std::vector<QRgb>(5, LIT), 8, 50) +
         R"(<meter id="M"><position x="10" y="10"/><bitmap bar="FIVE"/><type style="VU30"/></meter>)");
    EXPECT_TRUE(bench->reported("WARNING: Meter bar image does not have 6 sections."));
    auto* five = object<tcGuiMeter>("M");
    five->set_channel(0, 255, 255, false);
    EXPECT_EQ(render().pixel(14, 30), LIT);
}
