/*
 * Holds what the band-bar views share: the integration time and release rate, the path from
 * payload to band history, and the drawing of axis and bars. load_time_settings must run before
 * the first set_data, which reads the release rate. set_data stores a frame and recomputes all
 * heights at once, so painting only draws what is ready. The drawing helpers take x from the
 * plot's left edge and heights upwards from its bottom.
 */
#include "analysis/band_view.h"

#include <QColor>
#include <QLatin1String>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "core/base/tc_ini_file.h"
#include "core/model/display_tables.h"
#include "core/model/map_type.h"

// Indexed by band number, so the order must follow the payload's bands. The size is fixed: a list
// that is too short would still compile and leave null pointers at its end.
const char* const analysis_band_labels[ANALYSIS_BAND_COUNT] = {
    "20",    "25",  "31.5", "40",   "50",  "63",  "80",    "100",   "125",  "160", "200",
    "250",   "315", "400",  "500",  "630", "800", "1k",    "1.25k", "1.6k", "2k",  "2.5k",
    "3.15k", "4k",  "5k",   "6.3k", "8k",  "10k", "12.5k", "16k",   "20k",
};

tcAnalysisBandView::tcAnalysisBandView(const tsAnalysisContext& context, const char* group, int kind,
                                       float default_intg_ms)
    : tcAnalysisView(context, group, kind), m_default_intg_ms(default_intg_ms) {}

tcAnalysisBandView::~tcAnalysisBandView() = default;

// The first call creates the two parameters; later calls set new values in the same objects.
void tcAnalysisBandView::load_time_settings() {
    tcIniFile* ini = m_context.analysis_ini;
    const double ms = ini ? ini->read_float(group(), "intg_time", m_default_intg_ms) : m_default_intg_ms;
    int rate = ini ? ini->read_int(group(), "rls_rate", 10) : 10;
    // Held before the conversion to unsigned below, where a negative rate would turn into a huge
    // one.
    if (rate < 1) rate = 1;
    if (rate > 50) rate = 50;
    // Held to the float range first: a huge double would not convert.
    const float ms_value =
        std::isfinite(ms) ? static_cast<float>(std::fmax(-1e6, std::fmin(ms, 1e6))) : static_cast<float>(ms);
    if (!m_intg_time) {
        m_intg_time = std::make_unique<MAP_FLOAT>(1, ms_value, 100.0f, 1000.0f, TIME_TABLE, TIME_TABLE_SIZE,
                                                  "intg_time");
        m_rls_rate = std::make_unique<MAP_INT>(2, uint32_t(rate), 1u, 50u, "rls_rate");
        m_rls_rate->set_format("%d");
        m_intg_time->set_change_callback(&tcAnalysisBandView::on_param_changed, this);
        m_rls_rate->set_change_callback(&tcAnalysisBandView::on_param_changed, this);
    } else {
        // Values read back from the file are no change the user made: nothing is written for them.
        m_intg_time->set_change_callback(nullptr, nullptr);
        m_rls_rate->set_change_callback(nullptr, nullptr);
        // NaN in the file becomes 100 ms, which averages one frame.
        m_intg_time->set_value(std::isnan(ms_value) ? 100.0f : ms_value);
        m_rls_rate->set_int(uint32_t(rate));
        m_intg_time->set_change_callback(&tcAnalysisBandView::on_param_changed, this);
        m_rls_rate->set_change_callback(&tcAnalysisBandView::on_param_changed, this);
    }
    // No callback ran while the values were being set, so the frame count is worked out here.
    m_frames = ::integration_frames(m_intg_time->get_value());
}

// The parameters call back through a plain function and a user pointer; this leads the call to the
// object registered with it.
void tcAnalysisBandView::on_param_changed(void* user, uint16_t id) {
    static_cast<tcAnalysisBandView*>(user)->param_changed(id);
}

void tcAnalysisBandView::param_changed(uint16_t id) {
    // Id 1 is the integration time. The release rate, id 2, needs no such step because set_data
    // reads it afresh for each payload.
    if (id == 1) m_frames = ::integration_frames(m_intg_time->get_value());
    write_time_values();
}

void tcAnalysisBandView::write_time_values() const {
    tcIniFile* ini = m_context.analysis_ini;
    if (!ini) return;
    ini->write_float(group(), "intg_time", m_intg_time->get_value());
    ini->write_int(group(), "rls_rate", static_cast<int32_t>(m_rls_rate->get()));
}

void tcAnalysisBandView::write_analysis_int(const char* key, int value) const {
    if (m_context.analysis_ini) m_context.analysis_ini->write_int(group(), key, value);
}

void tcAnalysisBandView::set_data(const uint8_t* payload) {
    // Scope data would be misread as band levels, so it leaves the history and the bars as they
    // are.
    if (analysis_payload_is_scope(payload)) return;
    m_bands.push(payload);
    m_bands.update(scale(), m_frames, static_cast<int>(m_rls_rate->get()));
}

void tcAnalysisBandView::reset_history() { m_bands.reset(); }

void tcAnalysisBandView::resize_view(int width, int height) {
    if (width < 460) width = 460;
    if (height < 160) height = 160;
    set_size(width, height);
    set_plot(40, 20, width - 60, height - 60, height - 40);
    // The plot is 92 units wide: 31 bands of 3 units, two for the bar and one for the gap, less
    // the gap after the last. A width of 520 gives 460 / 92 = 5 pixels a unit, so band 2 starts at
    // 30 and is 10 wide.
    m_unit = float(width - 60) / 92.0f;
    // The stored heights are pixels of the old plot, so they are cleared until the next payload
    // arrives.
    reset_history();
}

int tcAnalysisBandView::band_x(int band) const { return static_cast<int>(std::trunc(band * 3 * m_unit)); }

int tcAnalysisBandView::band_width() const { return static_cast<int>(std::trunc(2 * m_unit)); }

// Background, grid and axis come before the bars, which would otherwise be painted over.
void tcAnalysisBandView::paint(QPainter& painter, const QRect& rect) {
    painter.save();
    fill_background(painter, rect);
    clear_bottom(painter);
    clear_left(painter);
    draw_db_grid(painter);
    draw_freq_axis(painter);
    draw_bars(painter);
    draw_chain_label(painter);
    painter.restore();
}

void tcAnalysisBandView::draw_freq_axis(QPainter& painter) const {
    painter.save();
    const QColor tick = QColor::fromRgb(0xFF606060u);
    const QColor text = QColor::fromRgb(text_colour());
    for (int b = 0; b < ANALYSIS_BAND_COUNT; ++b) {
        const int xc = left() + static_cast<int>(std::trunc(b * 3 * m_unit + m_unit));
        painter.setPen(tick);
        painter.drawLine(xc, bottom() + 4, xc, bottom());
        // Neighbouring labels are only 3 units apart, 15 pixels at a unit of 5, so odd bands go 10
        // pixels lower.
        const int y = bottom() + (b % 2 == 0 ? 4 : 14);
        painter.setPen(text);
        painter.drawText(QRect(xc - 20, y, 40, 20), Qt::AlignCenter, QLatin1String(analysis_band_labels[b]));
    }
    painter.setPen(QColor::fromRgb(0xFFC0C0C0u));
    painter.drawLine(left(), bottom(), left() + plot_width(), bottom());
    painter.restore();
}

// Heights are not held to the plot, so bars can reach beyond it and are cut here. The clip stays
// on the painter until the caller restores it.
void tcAnalysisBandView::clip_to_bars(QPainter& painter) const {
    painter.setClipRect(QRect(left() + 1, bottom() - plot_height(), plot_width() + 1, plot_height() + 1),
                        Qt::IntersectClip);
}

// The corners may come in either order. The fill goes one pixel past the larger x and the larger
// height: x from 10 to 20 covers columns 10 to 21.
void tcAnalysisBandView::fill_plot_rect(QPainter& painter, QRgb colour, int x1, int h1, int x2,
                                        int h2) const {
    const int x_lo = std::min(x1, x2);
    const int x_hi = std::max(x1, x2) + 1;
    const int h_lo = std::min(h1, h2);
    const int h_hi = std::max(h1, h2) + 1;
    painter.fillRect(QRect(left() + x_lo, bottom() - h_hi, x_hi - x_lo + 1, h_hi - h_lo + 1),
                     QColor::fromRgb(colour));
}

// Unlike fill_plot_rect this adds no extra pixel: 10 to 20 covers exactly 11 columns, one pixel
// high.
void tcAnalysisBandView::plot_hline(QPainter& painter, QRgb colour, int x1, int x2, int h) const {
    const int x_lo = std::min(x1, x2);
    const int x_hi = std::max(x1, x2);
    painter.fillRect(QRect(left() + x_lo, bottom() - h, x_hi - x_lo + 1, 1), QColor::fromRgb(colour));
}

// Rounds a bar's top by painting three pixels at each upper corner in the background colour, so it
// must follow the bar's fill. The right corner lies at x + w, inclusive.
void tcAnalysisBandView::cut_corners(QPainter& painter, int x, int w, int h) const {
    const int x0 = left();
    const int y0 = bottom();
    const QPoint points[6] = {{x0 + x, y0 - h},     {x0 + x, y0 - (h - 1)},     {x0 + x + 1, y0 - h},
                              {x0 + x + w, y0 - h}, {x0 + x + w, y0 - (h - 1)}, {x0 + x + w - 1, y0 - h}};
    painter.setPen(QColor::fromRgb(background_colour()));
    painter.drawPoints(points, 6);
}
