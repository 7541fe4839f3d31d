/*
 * Holds what the views share: it turns levels and dB values into plot heights, draws the margins,
 * grid and axes, and moves settings between the store, a dialog and the members. A derived view
 * first loads its settings, then sets its size, plot margins, frequency axis and columns in that
 * order, since each step rests on the one before. Heights count upwards, so drawing code subtracts
 * them from a bottom row to get painter coordinates. Settings reach the members through the same
 * setters whether they come from the file or from a dialog, which keeps the dB bottom and the
 * colour table in step.
 */
#include "analysis/analysis_view.h"

#include <QColor>
#include <QDialog>
#include <QFontMetricsF>
#include <QPainter>
#include <climits>
#include <cmath>

#include "analysis/gradient.h"
#include "core/base/log_hooks.h"
#include "core/base/tc_ini_file.h"
#include "skin/graph_axis.h"
#include "ui/dialog_runner.h"
#include "ui/fonts.h"

namespace {

constexpr QRgb GRID_COLOUR = 0xFF606060u;
constexpr QRgb AXIS_COLOUR = 0xFFC0C0C0u;

// trunc(v + 0.5) for the small values of a plot.
int round_half_up(double v) { return static_cast<int>(std::trunc(v + 0.5)); }

// A number read from a file that lies outside its bounds is replaced by the default and said so.
int bounded_or_default(const char* group, const char* key, int value, int lo, int hi, int default_value) {
    // Both bounds are themselves allowed.
    if (value >= lo && value <= hi) return value;
    log_printf(0, LOG_LEVEL_ERROR, "%s %s: %d lies outside %d to %d, %d used\n", group, key, value, lo, hi,
               default_value);
    return default_value;
}

}  // namespace

float analysis_level_db(uint8_t level) { return static_cast<float>((level / 255.0 - 1.0) * 50.0); }

std::vector<uint16_t> analysis_spectrum_columns(int plot_width) {
    std::vector<uint16_t> columns;
    if (plot_width <= 0) return columns;
    columns.reserve(static_cast<size_t>(plot_width) + 1);
    // With a plot 570 wide the step is about 0.877: columns 4 and 5 reach 3.51 and 4.39 and both
    // show byte 4. A plot narrower than the payload skips bytes instead.
    const double step = double(ANALYSIS_PAYLOAD_SIZE) / plot_width;
    double x = 0.0;
    for (int i = 0; i <= plot_width; ++i, x += step) {
        int index = round_half_up(x);
        // The last column arrives at the payload size itself, 500, one past the last byte, so it
        // is held to 499.
        if (index > ANALYSIS_PAYLOAD_SIZE - 1) index = ANALYSIS_PAYLOAD_SIZE - 1;
        if (index < 0) index = 0;
        columns.push_back(static_cast<uint16_t>(index));
    }
    return columns;
}

// ---------------------------------------------------------------------------------------------
// tcAnalysisView

tcAnalysisView::tcAnalysisView(const tsAnalysisContext& context, const char* group, int kind)
    : m_context(context), m_group(group), m_kind(kind) {}

// Defined here because the header only forward-declares tcGraphAxis, and the unique_ptr needs the
// complete type to delete it.
tcAnalysisView::~tcAnalysisView() = default;

// The flag covers views that redraw their last payload, the virtual call those that build up a
// history.
void tcAnalysisView::clear() {
    m_has_payload = false;
    reset_history();
}

QString tcAnalysisView::default_gradient() const { return QLatin1String(SHARED_DEFAULT_GRADIENT); }

// Every margin is reset, so a view that wants some must call set_plot afterwards. The axis goes
// because its ticks were placed for the old plot width; until build_freq_axis runs again,
// draw_freq_axis draws only the base line.
void tcAnalysisView::set_size(int width, int height) {
    m_width = width;
    m_height = height;
    m_left = 0;
    m_top = 0;
    m_plot_width = width;
    m_plot_height = height;
    m_right = width;
    m_bottom = height;
    m_freq_axis.reset();
}

void tcAnalysisView::set_plot(int left, int top, int plot_width, int plot_height, int bottom) {
    m_left = left;
    m_top = top;
    m_plot_width = plot_width;
    m_plot_height = plot_height;
    m_bottom = bottom;
}

// The bottom is kept beside the two values it comes from, for example -6 and 40 give -46, so all
// three change only here. The range must not be 0, since level_to_y and db_to_y divide by it.
void tcAnalysisView::set_db_window(float top, float range) {
    m_db_top = top;
    m_db_range = range;
    m_db_bottom = top - range;
}

void tcAnalysisView::set_grids(bool h_grid, bool v_grid, bool gaxis) {
    m_h_grid = h_grid;
    m_v_grid = v_grid;
    m_gaxis = gaxis;
}

// Text and colour table change together; take_view_settings relies on this when it compares texts
// to decide whether a rebuild is needed.
void tcAnalysisView::set_gradient(const QString& gradient) {
    m_gradient = gradient;
    m_colours.build(gradient);
}

void tcAnalysisView::build_freq_axis() {
    m_freq_axis = std::make_unique<tcGraphAxis>(QStringLiteral("Freq"), FREQ_TICK_COUNT, AXIS_MODE_LOG10,
                                                20.0f, 20000.0f, m_plot_width, FREQ_TICK_TABLE);
}

// With a top of -6, a range of 40 and a plot 100 high, level 128 is about -24.9 dB, which lies
// 0.47 of the range below the top: 47 pixels down, so the height is 53. Level 255 is 0 dB, is held
// to -6 and gives the full 100.
int tcAnalysisView::level_to_y(uint8_t level) const {
    float v = analysis_level_db(level);
    if (v < m_db_bottom) v = m_db_bottom;
    if (v > m_db_top) v = m_db_top;
    const float f = (m_db_top - v) / m_db_range;
    int h = m_plot_height - round_half_up(f * m_plot_height);
    if (h < 0) h = 0;
    if (h > m_plot_height) h = m_plot_height;
    return h;
}

// The same scale as level_to_y without the limits: with a top of -6, a range of 40 and a plot 100
// high, -26 dB gives 50, and values outside the window give heights below 0 or above the plot.
// Callers have to check for that, as draw_db_grid does.
int tcAnalysisView::db_to_y(int db) const {
    const int n = static_cast<int>(std::trunc(db - m_db_top));
    return m_plot_height - round_half_up((-n) / m_db_range * m_plot_height);
}

// Meant to be called from a derived constructor or later: while the base constructor runs, the
// virtual default_... methods would still resolve to the base's own values.
void tcAnalysisView::load_settings() {
    const int top_default = static_cast<int>(std::trunc(default_db_top()));
    const int range_default = static_cast<int>(std::trunc(default_db_range()));
    // The bounds are checked before set_db_window, so a range of 0 in the file never becomes the
    // divisor of the height conversions.
    const int top = bounded_or_default(group(), "db_top", read_cfg_int("db_top", top_default),
                                       -ANALYSIS_DB_TOP_LIMIT, ANALYSIS_DB_TOP_LIMIT, top_default);
    const int range = bounded_or_default(group(), "db_range", read_cfg_int("db_range", range_default),
                                         ANALYSIS_DB_RANGE_MIN, ANALYSIS_DB_RANGE_MAX, range_default);
    set_db_window(float(top), float(range));
    set_grids(read_cfg_bool("h_grid", default_h_grid()), read_cfg_bool("v_grid", default_v_grid()),
              read_cfg_bool("gaxis", default_gaxis()));
    set_gradient(read_cfg_text("gradient", default_gradient()));
}

tsViewSettings tcAnalysisView::view_settings() const {
    tsViewSettings v;
    v.db_top = static_cast<int>(m_db_top);
    v.db_range = static_cast<int>(m_db_range);
    v.h_grid = m_h_grid;
    v.v_grid = m_v_grid;
    v.gaxis = m_gaxis;
    v.gradient = m_gradient;
    return v;
}

tsViewSettings tcAnalysisView::default_view_settings() const {
    tsViewSettings v;
    v.db_top = static_cast<int>(default_db_top());
    v.db_range = static_cast<int>(default_db_range());
    v.h_grid = default_h_grid();
    v.v_grid = default_v_grid();
    v.gaxis = default_gaxis();
    v.gradient = default_gradient();
    return v;
}

// Only the store is changed here, neither the members nor the file on disk; take_view_settings
// does the first and flush_cfg the second.
void tcAnalysisView::write_view_settings(const tsViewSettings& v, unsigned keys) const {
    if (keys & VIEW_KEY_DB) {
        write_cfg_int("db_top", v.db_top);
        write_cfg_int("db_range", v.db_range);
    }
    // The switches are stored as 1 or 0 and come back through read_cfg_bool.
    if (keys & VIEW_KEY_H_GRID) write_cfg_int("h_grid", v.h_grid ? 1 : 0);
    if (keys & VIEW_KEY_V_GRID) write_cfg_int("v_grid", v.v_grid ? 1 : 0);
    if (keys & VIEW_KEY_GAXIS) write_cfg_int("gaxis", v.gaxis ? 1 : 0);
    if (keys & VIEW_KEY_GRADIENT) write_cfg_text("gradient", v.gradient);
}

void tcAnalysisView::take_view_settings(const tsViewSettings& v) {
    set_db_window(float(v.db_top), float(v.db_range));
    set_grids(v.h_grid, v.v_grid, v.gaxis);
    // An unchanged text means an unchanged table, so the rebuild is skipped.
    if (v.gradient != m_gradient) set_gradient(v.gradient);
}

bool tcAnalysisView::run_dialog(QDialog& dialog) const {
    return dialog_runner_or_system(m_context.dialogs).exec(&dialog) == QDialog::Accepted;
}

void tcAnalysisView::fill_background(QPainter& painter, const QRect& rect) const {
    painter.fillRect(rect.normalized(), QColor::fromRgb(m_background));
}

// Clearing has to come first: the dB labels stand in the left margin and the frequency labels in
// the bottom one, and a later clear would wipe them.
void tcAnalysisView::draw_decorations(QPainter& painter) const {
    clear_bottom(painter);
    clear_left(painter);
    draw_db_grid(painter);
    draw_freq_axis(painter);
}

void tcAnalysisView::clear_bottom(QPainter& painter) const {
    // The rectangle is as tall as the whole view, so from the plot's bottom it reaches past the
    // view's lower edge.
    painter.fillRect(QRect(m_left, m_bottom, m_plot_width, m_height), QColor::fromRgb(m_background));
}

void tcAnalysisView::clear_left(QPainter& painter) const {
    // A QRect made from two points includes both, hence the - 1: a left margin of 40 clears
    // columns 0 to 39 and spares the axis at 40.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(m_left - 1, m_height - 1)).normalized(),
                     QColor::fromRgb(m_background));
}

void tcAnalysisView::draw_db_grid(QPainter& painter) const {
    painter.save();
    const QColor plain_text = QColor::fromRgb(m_text_colour);
    // A low plot or a large font leaves less than a line between two labels: from the top down, a label
    // that would overlap the one above it is left out; its grid line stays.
    const int label_height =
        static_cast<int>(std::ceil(QFontMetricsF(painter.font(), painter.device()).height()));
    int last_label_y = INT_MIN;
    // Steps down 6 dB at a time from the top: a window of -6 to -46 gets lines at -6, -12 and so
    // on to -42, and -48 ends the loop.
    for (int d = static_cast<int>(std::trunc(m_db_top)); !(float(d) < m_db_bottom); d -= 6) {
        const int h = db_to_y(d);
        // db_to_y is not held to the plot, so rounding or a fractional top can put a line outside
        // it.
        if (h < 0 || h > m_plot_height) continue;
        const QColor k = QColor::fromRgb(colour_at(h));
        const int y = m_bottom - h;
        painter.setPen(m_gaxis ? k : QColor::fromRgb(GRID_COLOUR));
        // Each line starts 4 pixels left of the axis as a tick mark; without the horizontal grid
        // it ends at the axis.
        painter.drawLine(m_left - 4, y, m_h_grid ? m_left + m_plot_width : m_left, y);
        // The INT_MIN test lets the first label through and also keeps the subtraction from
        // overflowing.
        if (last_label_y != INT_MIN && std::abs(y - last_label_y) < label_height) continue;
        // Updated only for a label that is drawn, so after a skipped one the distance is still
        // measured from the last visible label.
        last_label_y = y;
        painter.setPen(m_gaxis ? k : plain_text);
        painter.drawText(QRect(0, y - 10, m_left, 20), Qt::AlignCenter, QString::asprintf("%ddB", d));
    }
    // Drawn after the grid lines so that they do not cross over the axis colour.
    painter.setPen(QColor::fromRgb(AXIS_COLOUR));
    painter.drawLine(m_left, m_bottom, m_left, m_bottom - m_plot_height);
    painter.restore();
}

void tcAnalysisView::draw_freq_axis(QPainter& painter) const {
    painter.save();
    // The axis is missing between set_size and build_freq_axis.
    if (m_freq_axis) {
        const QColor grid = QColor::fromRgb(GRID_COLOUR);
        const QColor text = QColor::fromRgb(m_text_colour);
        for (const tsAxisTick& tick : m_freq_axis->ticks()) {
            const int x = m_left + tick.pixel;
            // Line and label are tested apart, so a tick can have either one without the other.
            if (tick.flags & AXIS_TICK_GRID) {
                painter.setPen(grid);
                painter.drawLine(x, m_bottom + 4, x, m_v_grid ? m_bottom - m_plot_height : m_bottom);
            }
            if (tick.flags & AXIS_TICK_LABEL) {
                painter.setPen(text);
                painter.drawText(QRect(x - 20, m_bottom + 4, 40, 20), Qt::AlignCenter, tick.label);
            }
        }
    }
    painter.setPen(QColor::fromRgb(AXIS_COLOUR));
    painter.drawLine(m_left, m_bottom, m_left + m_plot_width, m_bottom);
    painter.restore();
}

const QFont& tcAnalysisView::label_font() const {
    // Made at the first request and kept, so repaints do not build the font again.
    if (!m_label_font) m_label_font = std::make_unique<QFont>(make_font(QStringLiteral("Arial"), 12, 75));
    return *m_label_font;
}

void tcAnalysisView::draw_chain_label(QPainter& painter) const {
    painter.save();
    painter.setFont(label_font());
    painter.setPen(QColor::fromRgb(m_text_colour));
    painter.setBackgroundMode(Qt::TransparentMode);
    // The chain is asked for at every paint, so a change shows with the next repaint; any value
    // other than 1 reads FM.
    painter.drawText(QRect(2, m_height - 22, 50, 20), Qt::AlignLeft | Qt::AlignBottom,
                     m_context.current_chain() == 1 ? QStringLiteral("HD") : QStringLiteral("FM"));
    painter.restore();
}

void tcAnalysisView::add_colour_line(tcColourPoints& points, int origin_x, int origin_y, int x1, int y1,
                                     int x2, int y2) const {
    const int dx = x2 - x1;
    const int dy = y2 - y1;
    // Without this a line of no length would divide 0 by 0 below.
    if (dx == 0 && dy == 0) return;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    // Stepping along the longer axis gives one point per step and leaves no gaps. From (0, 0) to
    // (4, 2) the slope is 0.5 and the points are (0, 0), (1, 1), (2, 1) and (3, 2); the end (4, 2)
    // is left to the next line.
    if (std::abs(dx) >= std::abs(dy)) {
        const double m = double(dy) / dx;
        const double b = y1 - x1 * m;
        for (int n = 0, x = x1; n < std::abs(dx); ++n, x += sx) {
            const int y = static_cast<int>(std::round(m * x + b));
            // The colour follows the height y, while the point's row is origin_y - y because
            // painter rows count downwards.
            points.add(colour_index_at(y), origin_x + x, origin_y - y);
        }
    } else {
        // A steep line swaps the roles: y moves by one and x is worked out, so dy cannot be 0
        // here.
        const double m = double(dx) / dy;
        const double b = x1 - y1 * m;
        for (int n = 0, y = y1; n < std::abs(dy); ++n, y += sy) {
            const int x = static_cast<int>(std::round(m * y + b));
            points.add(colour_index_at(y), origin_x + x, origin_y - y);
        }
    }
}

// Suits a single line; a curve of many segments collects them through add_colour_line and draws
// once, as the 3-D plot does.
void tcAnalysisView::draw_colour_line(QPainter& painter, int origin_x, int origin_y, int x1, int y1, int x2,
                                      int y2) const {
    tcColourPoints points;
    add_colour_line(points, origin_x, origin_y, x1, y1, x2, y2);
    painter.save();
    points.draw(painter, m_colours);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// Configuration store

int tcAnalysisView::read_cfg_int(const char* key, int default_value) const {
    return m_context.cfg_ini ? m_context.cfg_ini->read_int(group(), key, default_value) : default_value;
}

bool tcAnalysisView::read_cfg_bool(const char* key, bool default_value) const {
    return m_context.cfg_ini ? m_context.cfg_ini->read_bool(group(), key, default_value) : default_value;
}

QString tcAnalysisView::read_cfg_text(const char* key, const QString& default_value) const {
    return m_context.cfg_ini ? m_context.cfg_ini->read_qstring(group(), key, default_value) : default_value;
}

void tcAnalysisView::write_cfg_int(const char* key, int value) const {
    if (m_context.cfg_ini) m_context.cfg_ini->write_int(group(), key, value);
}

void tcAnalysisView::write_cfg_text(const char* key, const QString& value) const {
    if (m_context.cfg_ini) m_context.cfg_ini->write_qstring(group(), key, value);
}

void tcAnalysisView::flush_cfg() const {
    // The keys stay in memory and dirty, so the next flush or the close tries again; the store logs and
    // reports a failure.
    if (m_context.cfg_ini) m_context.cfg_ini->flush();
}
