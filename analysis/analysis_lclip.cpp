/*
 * Turns each level into a height in the plot and draws its column in the one gradient colour
 * belonging to that height. With the ghost on, an upside-down gradient image lies underneath and
 * shows through above each column. That image is cached and rebuilt at the next paint that needs
 * it after a resize or a settings change. The legend is drawn together with the frequency axis and
 * takes its colours from the same height-to-colour lookup as the columns.
 */
#include "analysis/analysis_lclip.h"

#include <QColor>
#include <QPainter>
#include <cmath>
#include <cstring>

#include "analysis/gradient.h"

// Stops of position and RRGGBB colour, separated by semicolons. The two literals join into one
// string, so the semicolon ending the first is needed to keep the stops at 0.70 and 0.80 apart.
const char* const LCLIP_DEFAULT_GRADIENT =
    "0.00,000000;0.10,000077;0.20,0033CC;0.30,009999;0.40,00CC00;0.50,99FF00;0.60,FFFF00;0.70,FFCC00;"
    "0.80,FF9900;0.90,FF6600;1.00,FF0000";

tcAnalysisLClip::tcAnalysisLClip(const tsAnalysisContext& context)
    : tcAnalysisView(context, "LCLIP", ANALYSIS_KIND_LCLIP) {
    // Called from this constructor's body because virtual calls made here reach this class's own
    // defaults, which they would not do from the base constructor.
    load_settings();
    resize_view(800, 240);
}

QString tcAnalysisLClip::default_gradient() const { return QLatin1String(LCLIP_DEFAULT_GRADIENT); }

void tcAnalysisLClip::load_settings() {
    tcAnalysisView::load_settings();
    m_ghost = read_cfg_bool("fft_ghost", true);
    m_legend = read_cfg_bool("legend", true);
}

void tcAnalysisLClip::set_data(const uint8_t* payload) {
    if (analysis_payload_is_scope(payload)) return;
    std::memcpy(m_levels, payload, ANALYSIS_PAYLOAD_SIZE);
    took_payload();
}

// The minimum of 380 x 160 keeps the plot at 300 x 100 or more. At 800 x 240 it is 720 x 180,
// leaving 40 pixels free on either side.
void tcAnalysisLClip::resize_view(int width, int height) {
    if (width < 380) width = 380;
    if (height < 160) height = 160;
    set_size(width, height);
    set_plot(40, 20, width - 80, height - 60, height - 40);
    build_freq_axis();
    build_columns();
    rebuild_ghost();
}

void tcAnalysisLClip::build_ghost() {
    m_ghost_stale = false;
    QImage upright(plot_width(), plot_height(), QImage::Format_RGB32);
    upright.fill(background_colour());
    fill_gradient(upright, gradient(), GRADIENT_BOTTOM_TO_TOP);
    // Drawn mirrored over the plot, so flip it once here rather than on every paint.
    m_ghost_image = upright.mirrored(false, true);
}

void tcAnalysisLClip::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    fill_background(painter, rect);
    if (has_payload()) draw_columns(painter);
    draw_decorations(painter);
    draw_chain_label(painter);
    painter.restore();
}

void tcAnalysisLClip::draw_columns(QPainter& painter) {
    if (m_ghost) {
        // A size or gradient change made while the ghost is off stays flagged until the ghost is
        // next drawn.
        if (m_ghost_stale) build_ghost();
        // Has to go down before the columns, which cover its lower part.
        painter.drawImage(left(), top(), m_ghost_image);
    }
    const std::vector<uint16_t>& cols = columns();
    const int ph = plot_height();
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const int h = level_to_y(m_levels[cols[static_cast<size_t>(i)]]);
        // Solid from the plot's bottom edge up to h pixels below its top; without the ghost, all the way.
        const int from = m_ghost ? h : 0;
        // With ph 180 and h 60 the ghost shows in the top 60 rows and the column fills the 121
        // rows from top + 60 to top + 180. A higher level therefore means a longer ghost and a
        // shorter column.
        painter.fillRect(left() + i, top() + from, 1, ph - from + 1, QColor::fromRgb(colour_at(h)));
    }
}

// The legend row starts 25 pixels below the plot, in the bottom margin that resize_view() leaves.
void tcAnalysisLClip::draw_freq_axis(QPainter& painter) const {
    tcAnalysisView::draw_freq_axis(painter);
    if (!m_legend) return;
    painter.save();
    const QColor grey = QColor::fromRgb(0xFF808080u);
    painter.setPen(grey);
    const int y = top() + plot_height() + 25;
    painter.drawText(QRect(left(), y, 40, 10), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Depth"));
    int n = 0;
    // Four entries, 40 pixels apart, labelled 6, 9, 12 and 15. With db_top() at -16 their swatches
    // take the colours of -25, -22, -19 and -16 dB, so the labels stay fixed while the colours
    // follow the dB window. A fractional sum is cut towards zero, -25.5 becoming -25.
    for (int k = -9; k <= 0; k += 3, ++n) {
        const int x = left() + 40 + 40 * n;
        painter.drawText(QRect(x, y, 20, 10), Qt::AlignRight | Qt::AlignVCenter, QString::number(k + 15));
        painter.setBrush(QColor::fromRgb(colour_at(db_to_y(static_cast<int>(std::trunc(k + db_top()))))));
        painter.drawRect(QRect(QPoint(x + 25, y), QPoint(x + 34, y + 9)));
    }
    painter.restore();
}

tsLClipSettings tcAnalysisLClip::settings() const { return {view_settings(), m_ghost, m_legend}; }

tsLClipSettings tcAnalysisLClip::default_settings() const { return {default_view_settings(), true, true}; }

void tcAnalysisLClip::setup() {
    tcAnalysisLClipDlg dialog(m_context.parent, m_context.boxes, settings(), default_settings());
    if (run_dialog(dialog)) apply_settings(dialog.values());
}

void tcAnalysisLClip::apply_settings(const tsLClipSettings& v) {
    // The horizontal grid key is left out of the mask, as this view draws no dB grid.
    write_view_settings(v.view, VIEW_KEY_DB | VIEW_KEY_V_GRID | VIEW_KEY_GRADIENT);
    write_cfg_int("fft_ghost", v.ghost ? 1 : 0);
    write_cfg_int("legend", v.legend ? 1 : 0);
    take_view_settings(v.view);
    m_ghost = v.ghost;
    m_legend = v.legend;
    // The cached image still holds the old gradient, so it is marked for rebuilding before the
    // repaint is requested.
    rebuild_ghost();
    m_context.schedule_repaint();
}
