/*
 * Lays out, feeds and paints the gain-reduction panel. layout_bars() derives every x position from
 * one width unit and creates the bars in GR_BAR order; set_levels() relies on that order to find
 * each bar's byte, and paint_panel() reuses the stored positions for the captions. The scales are
 * drawn by asking two of the bars where a dB value lies, so they follow the bars' own mapping. The
 * chain affects just the corner caption here; the block passed in must already be cut for it.
 */
#include "analysis/meters_gr.h"

#include <QColor>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "analysis/bar_widget.h"
#include "analysis/meters_gr_dlg.h"
#include "ui/fonts.h"

const char* const gr_third_captions[GR_THIRD_COUNT] = {
    "20",    "25",  "31.5", "40",   "50",  "63",  "80",    "100",   "125",  "160", "200",
    "250",   "315", "400",  "500",  "630", "800", "1k",    "1.25k", "1.6k", "2k",  "2.5k",
    "3.15k", "4k",  "5k",   "6.3k", "8k",  "10k", "12.5k", "16k",   "20k",
};

namespace {

// At this width the layout unit is exactly (499 - 100) / 133 = 3 px, which makes the bars 6 px
// wide.
constexpr int MIN_WIDTH = 499;
constexpr int MIN_HEIGHT = 150;
constexpr int BARS_TOP = 60;
constexpr int SIDE_MARGIN = 50;

}  // namespace

tcMetersGR::tcMetersGR(const tsMetersContext& context, int chain, QWidget* parent)
    : tcMeters(context, "GRMETERS", parent), m_chain(chain) {
    setMinimumSize(MIN_WIDTH, MIN_HEIGHT);
    // Gives the panel a full set of bars before its first resize event, so set_levels() has
    // targets from the start.
    layout_bars(800, 240);
}

std::unique_ptr<tcMetersDlg> tcMetersGR::make_dialog(const tsMetersSettings& values) {
    return std::make_unique<tcMetersGRDlg>(this, m_context.boxes, values);
}

void tcMetersGR::set_levels(const GR_METER_BLOCK& block) {
    const uint8_t* b = block.bytes;
    for (int i = 0; i < bar_count(); ++i) {
        tcBarWidget* w = bar(i);
        if (!w) continue;
        // Bar 3, the third band, takes level byte 3 and peak byte 8. Bar 7, the 20 Hz band, takes
        // byte 12, and bar 40 takes byte 45, the last of the block; their peak of 255 shows no
        // marker.
        if (i >= GR_BAR_BAND && i < GR_BAR_BAND + GR_BAND_COUNT)
            w->set_level(b[GR_BYTE_BAND + i - GR_BAR_BAND], b[GR_BYTE_BAND_PEAK + i - GR_BAR_BAND]);
        else
            // After the five band levels the block holds their five peaks, so the later bars sit 5 further.
            w->set_level(b[i < GR_BAR_KLVO ? i : i + GR_BAND_COUNT], 255);
    }
}

void tcMetersGR::set_chain(int chain) {
    if (chain == m_chain) return;
    m_chain = chain;
    // The caption is painted by the panel itself, so a repaint is enough; the bars keep their
    // levels until the next block arrives.
    update();
}

// Maps a bar index to the position stored by the last layout; an index outside the 41 bars gives
// 0.
int tcMetersGR::bar_x(int index) const {
    if (index == GR_BAR_SST) return m_sst_x;
    if (index >= GR_BAR_BAND && index < GR_BAR_KLVO) return m_band_x[index - GR_BAR_BAND];
    if (index == GR_BAR_KLVO) return m_klvo_x;
    if (index >= GR_BAR_THIRD && index < GR_BAR_FINAL) return m_third_x[index - GR_BAR_THIRD];
    if (index == GR_BAR_FINAL) return m_final_x;
    if (index == GR_BAR_MPX) return m_mpx_x;
    if (index == GR_BAR_BS412) return m_bs412_x;
    return 0;
}

void tcMetersGR::layout_bars(int width, int height) {
    tcMeters::layout_bars(width, height);
    const int w = std::max(width, MIN_WIDTH);
    const int h = std::max(height, MIN_HEIGHT);
    // The old bars have to go first: add_bar() appends, and a bar's index must remain its GR_BAR
    // number.
    delete_bars();

    // 60 px above the bars for the captions and 10 px below them.
    const int length = h - 70;
    // The row spans 133 units: 5 for the SST, 17 for the bands, 5 for KLVO, 95 for the thirds, 5
    // for FINAL, 4 for MPX and 2 for the BS412 bar itself. At a width of 800, u is 700 / 133 =
    // 5.26, so the SST starts at x 50, the first band at 76 and BS412 at 739.
    const float u = float(w - 2 * SIDE_MARGIN) / 133.0f;
    m_unit = static_cast<int>(u);
    // The x positions accumulate in single precision, each used with its fraction dropped.
    float x = SIDE_MARGIN;
    m_sst_x = static_cast<int>(x);
    x += 5 * u;
    // The loop leaves x three units past the start of the last band; the two units added next
    // widen the gap before KLVO.
    for (int k = 0; k < GR_BAND_COUNT; ++k, x += 3 * u) m_band_x[k] = static_cast<int>(x);
    x += 2 * u;
    m_klvo_x = static_cast<int>(x);
    x += 5 * u;
    for (int j = 0; j < GR_THIRD_COUNT; ++j, x += 3 * u) m_third_x[j] = static_cast<int>(x);
    x += 2 * u;
    m_final_x = static_cast<int>(x);
    x += 5 * u;
    m_mpx_x = static_cast<int>(x);
    x += 4 * u;
    m_bs412_x = static_cast<int>(x);

    // Truncated after doubling, so it can be one pixel more than 2 * m_unit: u = 5.6 gives 11, not
    // 10.
    const int bar_w = static_cast<int>(2 * u);
    for (int i = 0; i < GR_BAR_COUNT; ++i) {
        // The SST and the bands reduce more: they get the deeper 30 dB scale.
        const int type = i < GR_BAR_KLVO ? BAR_GR30 : BAR_GR15;
        add_bar(type, false, QRect(bar_x(i), BARS_TOP, bar_w, length));
    }
}

void tcMetersGR::paint_panel(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, QColor::fromRgb(METERS_BACKGROUND));
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);

    painter.setFont(make_font(QStringLiteral("Arial"), 12, 75));
    painter.setPen(QColor::fromRgb(METERS_CAPTION_COLOUR));
    painter.drawText(QRect(QPoint(width() - 52, 2), QPoint(width() - 3, 21)), Qt::AlignRight | Qt::AlignTop,
                     m_chain == 1 ? QStringLiteral("HD") : QStringLiteral("FM"));
    painter.setFont(font());

    // Bar captions read upwards from 5 px above the bars, centred across each bar.
    const int caption_w = 2 * m_unit;
    auto caption = [&](int x, const QString& text, QRgb colour) {
        painter.save();
        // Move first, then turn: the other way round, the offset would run along the rotated axes.
        // After the turn the text box's 59 px width extends upwards and its height spans the bar.
        painter.translate(x, BARS_TOP - 5);
        painter.rotate(-90);
        painter.setPen(QColor::fromRgb(colour));
        painter.drawText(QRect(0, 0, 59, caption_w), Qt::AlignLeft | Qt::AlignVCenter, text);
        painter.restore();
    };
    caption(m_sst_x, QStringLiteral("SST"), METERS_SCALE_COLOUR_1);
    for (int k = 0; k < GR_BAND_COUNT; ++k)
        caption(m_band_x[k], QString::number(k + 1), METERS_SCALE_COLOUR_1);
    caption(m_klvo_x, QStringLiteral("KLVO"), METERS_SCALE_COLOUR_2);
    for (int j = 0; j < GR_THIRD_COUNT; ++j)
        caption(m_third_x[j], QLatin1String(gr_third_captions[j]), METERS_SCALE_COLOUR_2);
    caption(m_final_x, QStringLiteral("FINAL"), METERS_SCALE_COLOUR_2);
    caption(m_mpx_x, QStringLiteral("MPX"), METERS_SCALE_COLOUR_2);
    caption(m_bs412_x, QStringLiteral("BS412"), METERS_SCALE_COLOUR_2);

    // Left scale for the 30 dB bars, right scale for the 15 dB ones: six marks each, at the bar's
    // positions, with a line across the panel behind the bars.
    auto scale = [&](const tcBarWidget* ruler, int step, QRgb colour, bool left) {
        // bar() returns null for a bar that has been deleted; its scale is then left out.
        if (!ruler) return;
        // A step of 6 marks 0 to -30 dB, a step of 3 marks 0 to -15 dB.
        for (int i = 0, db = 0; i < 6; ++i, db -= step) {
            // The bar answers in its own coordinates, so its top edge is added to get the panel's
            // y.
            const int y = BARS_TOP + ruler->position_of_db(db);
            painter.setPen(QColor::fromRgb(METERS_SCALE_LINE_COLOUR));
            painter.drawLine(45, y, width() - 45, y);
            painter.setPen(QColor::fromRgb(colour));
            const QRect box = left ? QRect(QPoint(0, y - 10), QPoint(39, y + 9))
                                   : QRect(QPoint(width() - 40, y - 10), QPoint(width(), y + 9));
            painter.drawText(box, (left ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                             QString::asprintf("%ddB", db));
        }
    };
    scale(bar(GR_BAR_SST), 6, METERS_SCALE_COLOUR_1, true);
    scale(bar(GR_BAR_THIRD), 3, METERS_SCALE_COLOUR_2, false);
    painter.restore();
}
